// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/DialogTemplates.h"

#include <QtGlobal>
#include <array>

#include "resources/Resource.h"

namespace {

using enum ControlKind;

// Every template below names this face, and dialog-unit numbers in the tables are turned into
// pixels with it, so a change of face rescales all five dialogs at once while keeping their
// proportions.
constexpr const char* kFont = "Tahoma";
constexpr int kFontPoints = 8;

// Rectangles are x, y, width and height in dialog units. The client area is 170 by 130, so OK at x
// = 61 with width 48 is centred: (170 - 48) / 2 = 61. The sixth field gives the icon control its
// image, IDI_APP. QT_TRANSLATE_NOOP only marks a text for translation under the context Resources,
// and the table keeps the source text. GetDlgItem(IDC_STATIC) finds only the first IDC_STATIC
// control.
constexpr DialogControl kAboutControls[] = {
    {IDC_STATIC, Icon, "", CS_NONE, {6, 2, 21, 20}, IDI_APP},
    {IDC_STATIC, Static, "Kestrune", CS_NONE, {63, 7, 43, 13}},
    {IDC_VERSION, Static, "", CS_NONE, {63, 22, 100, 10}},
    {IDC_LICENSE, Static, QT_TRANSLATE_NOOP("Resources", "Licence: GPL-3.0-or-later"), CS_NONE, {63, 34, 104, 10}},
    {IDC_STATIC, Static, QT_TRANSLATE_NOOP("Resources", "Homepage:"), CS_NONE, {25, 63, 45, 12}},
    {IDC_HOMEPAGE, Hyperlink, "", CS_TABSTOP, {82, 63, 61, 12}},
    {IDC_OK, DefaultButton, QT_TRANSLATE_NOOP("Resources", "OK"), CS_TABSTOP, {61, 112, 48, 14}},
};

// One control fills the width less 2 units on each side (2 + 597 = 599 of 601) and ends 17 units
// above the bottom (35 + 336 = 371 of 388). The top 35 units hold no template control. The frame
// is resizable and controls are moved by id, so 1003 must not repeat in this table. It shares that
// number with IDC_LOG, which is harmless because each dialog looks up only its own controls.
constexpr DialogControl kMainControls[] = {
    {IDC_FILELIST, ReportList, "", CS_SHOWSELALWAYS | CS_MULTISELECT | CS_BORDER | CS_TABSTOP, {2, 35, 597, 336}},
};

// The bar and the button both end at x = 309, 7 units short of the 316 width. This Cancel has id
// 3, not IDC_CANCEL (2), so a click reaches only OnCommand(3), never OnCancel. Escape and the
// close box still lead to OnCancel.
constexpr DialogControl kProcessingControls[] = {
    {IDC_PROCESSING_BAR, ProgressBar, "", CS_BORDER, {7, 7, 302, 11}},
    {IDC_PROCESSING_CANCEL, Button, QT_TRANSLATE_NOOP("Resources", "Cancel"), CS_TABSTOP, {259, 23, 50, 14}},
};

// The Overall group repeats the Current group 52 units lower (group 4 to 56, values 36 to 88) at
// the same x positions, and its value statics are right-aligned. The log fills 144 to 249 below
// both groups. The buttons follow at y = 255, 84 units apart. Only Cancel has a standard id,
// IDC_CANCEL (2), so only it leads to OnCancel; Clear and Pause reach OnCommand alone.
constexpr DialogControl kProgressControls[] = {
    {IDC_CURRENT_GROUP, GroupBox, QT_TRANSLATE_NOOP("Resources", "Current Progress"), CS_NONE, {7, 4, 354, 48}},
    {IDC_CURRENT_BAR, ProgressBar, "", CS_SMOOTH | CS_BORDER, {14, 20, 339, 10}},
    {IDC_CURRENT_DONE_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Done:"), CS_NONE, {24, 36, 20, 10}},
    {IDC_CURRENT_DONE, Static, "0.00%", CS_RIGHT, {48, 36, 30, 10}},
    {IDC_CURRENT_SPEED_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Speed:"), CS_NONE, {106, 36, 26, 10}},
    {IDC_CURRENT_SPEED, Static, "0.00x", CS_RIGHT, {134, 36, 27, 10}},
    {IDC_CURRENT_ELAPSED_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Elapsed:"), CS_NONE, {191, 36, 28, 10}},
    {IDC_CURRENT_ELAPSED, Static, "00:00:00", CS_RIGHT, {222, 37, 33, 10}},
    {IDC_CURRENT_ETA_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "ETA:"), CS_NONE, {283, 36, 17, 10}},
    {IDC_CURRENT_ETA, Static, "00:00:00", CS_RIGHT, {302, 37, 33, 10}},
    {IDC_OVERALL_GROUP, GroupBox, QT_TRANSLATE_NOOP("Resources", "Overall Progress"), CS_NONE, {7, 56, 354, 48}},
    {IDC_OVERALL_BAR, ProgressBar, "", CS_SMOOTH | CS_BORDER, {13, 72, 339, 10}},
    {IDC_OVERALL_DONE_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Done:"), CS_NONE, {24, 88, 20, 10}},
    {IDC_OVERALL_DONE, Static, "0.00%", CS_RIGHT, {48, 88, 30, 10}},
    {IDC_OVERALL_SPEED_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Speed:"), CS_NONE, {106, 88, 26, 10}},
    {IDC_OVERALL_SPEED, Static, "0.00x", CS_RIGHT, {134, 88, 27, 10}},
    {IDC_OVERALL_ELAPSED_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Elapsed:"), CS_NONE, {191, 88, 28, 10}},
    {IDC_OVERALL_ELAPSED, Static, "00:00:00", CS_RIGHT, {222, 89, 33, 10}},
    {IDC_OVERALL_ETA_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "ETA:"), CS_NONE, {283, 88, 17, 10}},
    {IDC_OVERALL_ETA, Static, "00:00:00", CS_RIGHT, {302, 89, 33, 10}},
    {IDC_SOURCE_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Source:"), CS_NONE, {9, 110, 34, 10}},
    {IDC_SOURCE, Static, "", CS_NONE, {62, 110, 298, 10}},
    {IDC_DESTINATION_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Destination:"), CS_NONE, {9, 127, 43, 10}},
    {IDC_DESTINATION, Static, "", CS_NONE, {62, 127, 298, 10}},
    {IDC_LOG, ReportList, "", CS_SHOWSELALWAYS | CS_BORDER | CS_TABSTOP, {3, 144, 362, 105}},
    {IDC_CLEAR, Button, QT_TRANSLATE_NOOP("Resources", "Clear"), CS_TABSTOP, {75, 255, 48, 13}},
    {IDC_PAUSE, Button, QT_TRANSLATE_NOOP("Resources", "Pause"), CS_TABSTOP, {159, 255, 48, 13}},
    {IDC_CANCEL, Button, QT_TRANSLATE_NOOP("Resources", "Cancel"), CS_TABSTOP, {243, 255, 48, 13}},
};

// OK comes first so that it takes the focus when the dialog opens.
constexpr DialogControl kOptionsControls[] = {
    {IDC_OK, DefaultButton, QT_TRANSLATE_NOOP("Resources", "OK"), CS_TABSTOP, {133, 147, 50, 14}},
    {IDC_STATIC, Static, QT_TRANSLATE_NOOP("Resources", "Output Folder:"), CS_NONE, {7, 3, 50, 8}},
    {IDC_OUTPUT_FOLDER, Edit, "", CS_DISABLED | CS_BORDER | CS_AUTOHSCROLL, {19, 15, 262, 13}},
    {IDC_BROWSE, Button, "...", CS_TABSTOP, {283, 15, 21, 13}},
    // In the free space right of the folder's label, ending with the "..." button.
    {IDC_COPY_TAGS, CheckBox, QT_TRANSLATE_NOOP("Resources", "Copy tags and cover art"), CS_TABSTOP, {196, 2, 108, 10}},
    // The dialog grew to the right: the new choices sit beside the old ones.
    {IDC_SPLIT_IMAGES,
     CheckBox,
     QT_TRANSLATE_NOOP("Resources", "Split album images into tracks"),
     CS_TABSTOP,
     {316, 2, 218, 10}},
    {IDC_REPLAY_GAIN,
     CheckBox,
     QT_TRANSLATE_NOOP("Resources", "Write ReplayGain tags"),
     CS_TABSTOP,
     {316, 16, 218, 10}},
    {IDC_STATIC, GroupBox, QT_TRANSLATE_NOOP("Resources", "Encoder Settings"), CS_NONE, {7, 33, 302, 107}},
    {IDC_FREQUENCY_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Sampling Frequency:"), CS_NONE, {21, 51, 75, 12}},
    {IDC_SECOND_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Bitrate:"), CS_NONE, {21, 74, 75, 12}},
    {IDC_THIRD_LABEL, Static, QT_TRANSLATE_NOOP("Resources", "Channel Mode:"), CS_NONE, {21, 97, 75, 12}},
    {IDC_FREQUENCY, ComboBox, "", CS_VSCROLL | CS_TABSTOP, {109, 51, 190, 12}},
    {IDC_CHANNEL_MODE, ComboBox, "", CS_VSCROLL | CS_TABSTOP, {109, 74, 190, 12}},
    {IDC_BITRATE, ComboBox, "", CS_VSCROLL | CS_TABSTOP, {109, 97, 190, 12}},
    {IDC_BITRATE_NOTE,
     Static,
     QT_TRANSLATE_NOOP("Resources", "NOTE: The Bitrate is Estimated  for Stereo 44100 Hz."),
     CS_NONE,
     {21, 120, 257, 12}},
    // Labels above their boxes keep the column narrow.
    {IDC_STATIC, GroupBox, QT_TRANSLATE_NOOP("Resources", "Sound Quality"), CS_NONE, {316, 33, 218, 107}},
    {IDC_STATIC, Static, QT_TRANSLATE_NOOP("Resources", "Bitrate Mode:"), CS_NONE, {330, 45, 190, 8}},
    {IDC_BITRATE_MODE, ComboBox, "", CS_TABSTOP, {330, 55, 190, 12}},
    {IDC_STATIC, Static, QT_TRANSLATE_NOOP("Resources", "Variable Bitrate Quality:"), CS_NONE, {330, 70, 190, 8}},
    {IDC_VBR_QUALITY, ComboBox, "", CS_VSCROLL | CS_TABSTOP, {330, 80, 190, 12}},
    {IDC_STATIC, Static, QT_TRANSLATE_NOOP("Resources", "Encoder Quality:"), CS_NONE, {330, 95, 190, 8}},
    {IDC_ENCODER_QUALITY, ComboBox, "", CS_VSCROLL | CS_TABSTOP, {330, 105, 190, 12}},
    {IDC_SPEECH_FILTER,
     CheckBox,
     QT_TRANSLATE_NOOP("Resources", "Speech filter: 100 Hz to 7 kHz, 10-bit samples"),
     CS_TABSTOP,
     {330, 123, 190, 10}},
    {IDC_RESET, Button, QT_TRANSLATE_NOOP("Resources", "Reset"), CS_TABSTOP, {54, 147, 50, 14}},
    {IDC_CANCEL, Button, QT_TRANSLATE_NOOP("Resources", "Cancel"), CS_TABSTOP, {212, 147, 50, 14}},
};

// Only IDD_MAIN and IDD_PROGRESS use this frame, so only they can be resized; the other three keep
// exactly their template size.
constexpr unsigned kResizableFrame = DF_CAPTION | DF_SYSMENU | DF_MINIMIZEBOX | DF_MAXIMIZEBOX | DF_RESIZABLE;

// Fields run id, title, client width and height, font, points, frame flags, controls. Options is
// 541 wide so that its right column (316 + 218 = 534) keeps the same 7-unit margin as its left
// column at x = 7; its buttons end at 161 of 166. The main title is not marked for translation,
// and the Progress title is empty.
constexpr std::array kTemplates = {
    DialogTemplate{IDD_ABOUTBOX, QT_TRANSLATE_NOOP("Resources", "About Kestrune"), 170, 130, kFont, kFontPoints,
                   DF_CAPTION | DF_SYSMENU, kAboutControls},
    DialogTemplate{IDD_MAIN, "Kestrune", 601, 388, kFont, kFontPoints, kResizableFrame | DF_APPWINDOW, kMainControls},
    DialogTemplate{IDD_PROCESSING, QT_TRANSLATE_NOOP("Resources", "Processing Audio Files..."), 316, 44, kFont,
                   kFontPoints, DF_CAPTION | DF_SYSMENU, kProcessingControls},
    DialogTemplate{IDD_PROGRESS, "", 367, 273, kFont, kFontPoints, kResizableFrame, kProgressControls},
    DialogTemplate{IDD_OPTIONS, QT_TRANSLATE_NOOP("Resources", "Options"), 541, 166, kFont, kFontPoints,
                   DF_CAPTION | DF_SYSMENU, kOptionsControls},
};

}  // namespace

// Searches the five templates in order and returns the first with that id. The pointer refers to a
// static table that lives as long as the program. An unknown id gives nullptr, which a caller has
// to handle before building a dialog.
const DialogTemplate* FindDialogTemplate(int nId)
{
    for (const DialogTemplate& dlg : kTemplates)
        if (dlg.nId == nId)
            return &dlg;
    return nullptr;
}
