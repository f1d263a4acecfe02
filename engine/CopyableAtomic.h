// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>

// An atomic whose copy takes the value it holds at that moment, so a class
// holding one keeps its defaulted copy. Only for state that is copied while
// no other thread writes it.
template <class T>
class CopyableAtomic : public std::atomic<T>
{
public:
    using std::atomic<T>::operator=;

    constexpr CopyableAtomic(T value = T{}) noexcept : std::atomic<T>(value) {}
    CopyableAtomic(const CopyableAtomic& other) noexcept : std::atomic<T>(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other) noexcept
    {
        this->store(other.load());
        return *this;
    }
};
