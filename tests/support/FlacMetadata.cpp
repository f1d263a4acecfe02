// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FlacMetadata.h"

#include <FLAC/metadata.h>

#include <memory>
#include <random>

namespace {

// These deleters let unique_ptr free the chain and the iterator on every return path of
// AddFlacMetadata.
struct ChainDeleter
{
    void operator()(FLAC__Metadata_Chain* pChain) const { FLAC__metadata_chain_delete(pChain); }
};
struct IteratorDeleter
{
    void operator()(FLAC__Metadata_Iterator* pIterator) const { FLAC__metadata_iterator_delete(pIterator); }
};

// Comments are appended in the caller's order with copy set, so the block owns its bytes. The loop
// stops at the first refusal and leaves the comments already appended in the block.
bool AppendComments(FLAC__StreamMetadata* pBlock, const std::vector<std::string>& comments)
{
    for (const std::string& strComment : comments) {
        // const_cast is needed only because the entry type holds a non-const pointer; with copy
        // set, libFLAC copies the bytes from the string.
        FLAC__StreamMetadata_VorbisComment_Entry entry{
            static_cast<FLAC__uint32>(strComment.size()),
            reinterpret_cast<FLAC__byte*>(const_cast<char*>(strComment.data()))};
        if (!FLAC__metadata_object_vorbiscomment_append_comment(pBlock, entry, true))
            return false;
    }
    return true;
}

// Builds a PICTURE block with fixed 500x500, 24-bit dimensions, whatever the data holds. If any
// setter fails, the block is deleted and nullptr is returned, so the caller owns nothing.
FLAC__StreamMetadata* NewPictureBlock(const FlacPictureFixture& picture)
{
    FLAC__StreamMetadata* pBlock = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
    if (!pBlock)
        return nullptr;
    pBlock->data.picture.type = static_cast<FLAC__StreamMetadata_Picture_Type>(picture.type);
    pBlock->data.picture.width = 500;
    pBlock->data.picture.height = 500;
    pBlock->data.picture.depth = 24;
    // Local copies give the setters writable buffers; because copy is true, libFLAC keeps its own
    // copies and the locals can go out of scope.
    std::string strMime = picture.mimeType;
    std::string strDescription = picture.description;
    if (!FLAC__metadata_object_picture_set_mime_type(pBlock, strMime.data(), true) ||
        !FLAC__metadata_object_picture_set_description(pBlock, reinterpret_cast<FLAC__byte*>(strDescription.data()),
                                                       true) ||
        !FLAC__metadata_object_picture_set_data(pBlock,
                                                reinterpret_cast<FLAC__byte*>(const_cast<char*>(picture.data.data())),
                                                static_cast<FLAC__uint32>(picture.data.size()), true)) {
        FLAC__metadata_object_delete(pBlock);
        return nullptr;
    }
    return pBlock;
}

}  // namespace

// The whole chain is read, edited in memory and written once at the end.
bool AddFlacMetadata(const std::string& strPath, const FlacMetadataFixture& metadata)
{
    std::unique_ptr<FLAC__Metadata_Chain, ChainDeleter> pChain(FLAC__metadata_chain_new());
    std::unique_ptr<FLAC__Metadata_Iterator, IteratorDeleter> pIterator(FLAC__metadata_iterator_new());
    if (!pChain || !pIterator || !FLAC__metadata_chain_read(pChain.get(), strPath.c_str()))
        return false;

    FLAC__StreamMetadata* pComments = nullptr;
    FLAC__metadata_iterator_init(pIterator.get(), pChain.get());
    // The loop runs to the last block. pComments keeps the last Vorbis comment block seen, and the
    // iterator ends on the chain's final block, so new blocks go at the end.
    do {
        if (FLAC__metadata_iterator_get_block_type(pIterator.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
            pComments = FLAC__metadata_iterator_get_block(pIterator.get());
    } while (FLAC__metadata_iterator_next(pIterator.get()));
    if (!pComments) {
        pComments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
        if (!pComments || !FLAC__metadata_iterator_insert_block_after(pIterator.get(), pComments))
            return false;
    }
    if (!AppendComments(pComments, metadata.comments))
        return false;
    // insert_block_after moves the iterator onto the inserted block, so the pictures follow each
    // other in vector order.
    for (const FlacPictureFixture& picture : metadata.pictures) {
        FLAC__StreamMetadata* pPicture = NewPictureBlock(picture);
        if (!pPicture || !FLAC__metadata_iterator_insert_block_after(pIterator.get(), pPicture))
            return false;
    }
    return FLAC__metadata_chain_write(pChain.get(), true, false);
}

std::string MakePictureBytes(size_t nBytes, uint32_t nSeed)
{
    // mt19937 output is fixed by the standard, so a seed gives the same bytes on every run and
    // platform.
    std::mt19937 random(nSeed);
    std::string strData(nBytes, '\0');
    // Each byte keeps the low 8 bits of one draw.
    for (char& c : strData)
        c = static_cast<char>(random() & 0xFF);
    // Starts like a JPEG file, as players expect of "image/jpeg".
    strData.replace(0, std::min<size_t>(nBytes, 3), "\xFF\xD8\xFF", std::min<size_t>(nBytes, 3));
    // If nBytes is below 3, only that many marker bytes are written, e.g. 2 gives FF D8; 0 leaves
    // an empty string.
    return strData;
}
