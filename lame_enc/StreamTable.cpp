// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/StreamTable.h"

#include <algorithm>

CStreamTable& CStreamTable::Instance()
{
    // A function-local static is built once, on the first call, even with threads racing.
    static CStreamTable table;
    return table;
}

CStreamTable::~CStreamTable()
{
    // Deletes every stream still open when the table goes away.
    for (Slot& slot : m_slots)
        delete slot.pStream.load(std::memory_order_relaxed);
}

EncoderStream CStreamTable::Open(std::unique_ptr<EncoderStreamState> pStream)
{
    std::lock_guard lock(m_mutex);
    // Scans under the mutex for the first slot whose handle is 0.
    for (uint32_t nSlot = 0; nSlot < kSlots; ++nSlot) {
        Slot& slot = m_slots[nSlot];
        if (slot.hStream.load(std::memory_order_relaxed) != 0)
            continue;
        // A handle names its slot and a generation, so a spent handle does
        // not reach the slot's next stream.
        if (++m_nGeneration >= UINT32_MAX / kSlots)
            m_nGeneration = 1;
        // The slot index is recovered as hStream % kSlots by Find and Close.
        const EncoderStream hStream = m_nGeneration * kSlots + nSlot;
        slot.pStream.store(pStream.release(), std::memory_order_relaxed);
        // The pointer is stored before the handle, with release. An acquire load in Find that sees
        // this handle also sees the pointer.
        slot.hStream.store(hStream, std::memory_order_release);
        return hStream;
    }
    // A return of 0 means all slots are taken; 0 is never a handle.
    return 0;
}

EncoderStreamState* CStreamTable::Find(EncoderStream hStream) const
{
    if (hStream == 0)
        return nullptr;
    const Slot& slot = m_slots[hStream % kSlots];
    // Find takes no lock: a mismatched handle (spent, or from another generation) yields nullptr.
    if (slot.hStream.load(std::memory_order_acquire) != hStream)
        return nullptr;
    return slot.pStream.load(std::memory_order_relaxed);
}

bool CStreamTable::Close(EncoderStream hStream)
{
    std::unique_ptr<EncoderStreamState> pStream;
    {
        std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[hStream % kSlots];
        // Handle 0 is refused even though its slot index was computed; the slot is only read on
        // that path.
        if (hStream == 0 || slot.hStream.load(std::memory_order_relaxed) != hStream)
            return false;
        pStream.reset(slot.pStream.exchange(nullptr, std::memory_order_relaxed));
        // The handle is cleared after the pointer is taken, so Find with the old handle returns
        // nullptr.
        slot.hStream.store(0, std::memory_order_release);
        // A closed stream's tag is kept for TakeTag. At most kKeptTags are held, the oldest
        // dropped first, and m_lastTag keeps a copy for LastTag.
        if (!pStream->tagFrame.empty()) {
            m_lastTag = pStream->tagFrame;
            m_keptTags.push_back({hStream, std::move(pStream->tagFrame)});
            if (m_keptTags.size() > kKeptTags)
                m_keptTags.pop_front();
        }
    }
    return true;  // the encoder is released outside the lock
}

bool CStreamTable::TakeTag(EncoderStream hStream, std::vector<uint8_t>& tagFrame)
{
    std::lock_guard lock(m_mutex);
    // An open stream's tag is copied and stays with the stream.
    if (const EncoderStreamState* pStream = Find(hStream)) {
        tagFrame = pStream->tagFrame;
        return !tagFrame.empty();
    }
    const auto it = std::find_if(m_keptTags.begin(), m_keptTags.end(),
                                 [hStream](const KeptTag& kept) { return kept.hStream == hStream; });
    if (it == m_keptTags.end())
        return false;
    // A kept tag is moved out and erased, so each one can be taken only once.
    tagFrame = std::move(it->tagFrame);
    m_keptTags.erase(it);
    return true;
}

bool CStreamTable::LastTag(std::vector<uint8_t>& tagFrame) const
{
    std::lock_guard lock(m_mutex);
    // Copies, leaving the last tag in place for later calls.
    tagFrame = m_lastTag;
    return !tagFrame.empty();
}
