// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <memory>

#include "platform/qt/Icons.h"
#include "platform/qt/MenuBuilder.h"
#include "resources/Icons.h"
#include "resources/Menus.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "tests/support_qt/QtTestApp.h"

namespace {

TEST(StringTable, HoldsTheTooltipsAndTheAboutItem)
{
    // Commands with a tooltip load its text; ID_CONVERT_SELECTED and IDC_FILELIST have no string
    // and give an empty one.
    EXPECT_EQ(LoadResString(ID_ADD_FILES), "Add audio files to the current file list");
    EXPECT_EQ(LoadResString(ID_CONVERT_ALL), "Convert the files in the list");
    EXPECT_EQ(LoadResString(ID_OPTIONS), "Open the option dialog");
    EXPECT_EQ(LoadResString(ID_ABOUT), "About Kestrune");
    EXPECT_EQ(LoadResString(IDS_ABOUTBOX), "&About");
    EXPECT_TRUE(LoadResString(ID_CONVERT_SELECTED).empty());
    EXPECT_TRUE(LoadResString(IDC_FILELIST).empty());
}

TEST(Accelerators, EveryKeyParsesToTheCommandItBelongsTo)
{
    // The main accelerator table must exist; an id with no table, such as the context menu's,
    // gives null below.
    const AcceleratorTable* pTable = FindAcceleratorTable(IDR_MAIN_ACCELERATORS);
    ASSERT_NE(pTable, nullptr);
    // The entries must match the table's own order one by one, not just as a set.
    const std::pair<QKeySequence, int> expected[] = {
        {QKeySequence(Qt::Key_F6), ID_ADD_FILES},
        {QKeySequence(Qt::Key_F3), ID_CONVERT_ALL},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), ID_CONVERT_SELECTED},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_OPTIONS},
        {QKeySequence(Qt::Key_Delete), ID_REMOVE_SELECTED},
        {QKeySequence(Qt::Key_F2), ID_RENAME},
        {QKeySequence(Qt::CTRL | Qt::Key_A), ID_SELECT_ALL},
    };
    ASSERT_EQ(pTable->keys.size(), std::size(expected));
    for (size_t i = 0; i < pTable->keys.size(); ++i) {
        // Each entry's key text goes through QKeySequence::fromString, so its spelling must be one
        // Qt parses.
        const QKeySequence keys = QKeySequence::fromString(QString::fromUtf8(pTable->keys[i].pszKeys));
        EXPECT_EQ(keys, expected[i].first) << pTable->keys[i].pszKeys;
        EXPECT_EQ(pTable->keys[i].nCommand, expected[i].second) << pTable->keys[i].pszKeys;
    }
    EXPECT_EQ(FindAcceleratorTable(IDR_LIST_CONTEXT_MENU), nullptr);
}

TEST(Menus, ContextMenuHasItsCommandsWithTheFirstAsDefault)
{
    TestApplication();
    QWidget owner;
    // The menu is parented to owner, so it is deleted with owner and the test never deletes it
    // itself.
    QMenu* pMenu = CreatePopupMenu(IDR_LIST_CONTEXT_MENU, 0, &owner);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->parent(), &owner);
    const QList<QAction*> actions = pMenu->actions();
    ASSERT_EQ(actions.size(), 3);
    // The shortcut text follows a tab after the item's label.
    EXPECT_EQ(actions[0]->text(), "Convert Selected\tShift+F3");
    EXPECT_EQ(CommandOf(actions[0]), ID_CONVERT_SELECTED);
    EXPECT_EQ(actions[1]->text(), "Open");
    EXPECT_EQ(CommandOf(actions[1]), ID_FILE_OPEN);
    EXPECT_EQ(actions[2]->text(), "Properties");
    EXPECT_EQ(CommandOf(actions[2]), ID_PROPERTIES);
    // The first item is the default action and the only one drawn in bold.
    EXPECT_EQ(pMenu->defaultAction(), actions[0]);
    EXPECT_TRUE(actions[0]->font().bold());
    EXPECT_FALSE(actions[1]->font().bold());

    // Index 1 and an id that names no menu both give null.
    EXPECT_EQ(CreatePopupMenu(IDR_LIST_CONTEXT_MENU, 1, &owner), nullptr);
    EXPECT_EQ(CreatePopupMenu(IDR_MAIN_ACCELERATORS, 0, &owner), nullptr);
    // CommandOf with a null action returns 0.
    EXPECT_EQ(CommandOf(nullptr), 0);
}

TEST(Icons, EveryIconRendersAndUnknownIdsGiveNone)
{
    TestApplication();
    for (const int nId : {IDI_APP, IDI_SORT_ASCENDING, IDI_SORT_DESCENDING, IDI_ABOUT, IDI_ADD_FILES, IDI_OPTIONS}) {
        const QIcon icon = LoadIconResource(nId);
        ASSERT_FALSE(icon.isNull()) << nId;
        // Something is drawn: not every pixel of the 48-pixel image is transparent.
        const QImage image = icon.pixmap(48, 48).toImage();
        // Scans the 48 by 48 image row by row and stops at the first pixel with nonzero alpha.
        bool bDrawn = false;
        for (int y = 0; y < image.height() && !bDrawn; ++y)
            for (int x = 0; x < image.width() && !bDrawn; ++x)
                bDrawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(bDrawn) << nId;
    }
    // Only checked to be non-null; its pixels are not scanned.
    EXPECT_FALSE(LoadIconResource(IDI_SORT_NONE).isNull());
    // IDD_MAIN has no SVG, so both the lookup and the icon built from it come back empty.
    EXPECT_TRUE(FindIconSvg(IDD_MAIN).empty());
    EXPECT_TRUE(LoadIconResource(IDD_MAIN).isNull());
}

}  // namespace
