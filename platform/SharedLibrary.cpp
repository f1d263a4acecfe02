// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <utility>

CSharedLibrary::~CSharedLibrary()
{
    Unload();
}

CSharedLibrary::CSharedLibrary(CSharedLibrary&& other) noexcept
    : m_pHandle(std::exchange(other.m_pHandle, nullptr)), m_strLastError(std::move(other.m_strLastError))
{
}

CSharedLibrary& CSharedLibrary::operator=(CSharedLibrary&& other) noexcept
{
    if (this != &other) {
        Unload();
        m_pHandle = std::exchange(other.m_pHandle, nullptr);
        m_strLastError = std::move(other.m_strLastError);
    }
    return *this;
}

bool CSharedLibrary::Load(const std::string& strPath)
{
    Unload();
    // RTLD_LOCAL keeps this library's symbols out of lookups made for libraries loaded later.
    m_pHandle = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        const char* pszError = ::dlerror();
        // dlerror can return null, so a message naming the path stands in then.
        m_strLastError = pszError ? pszError : "cannot load " + strPath;
        return false;
    }
    // A success clears an older error, so LastError() always describes the latest Load.
    m_strLastError.clear();
    return true;
}

void CSharedLibrary::Unload()
{
    if (m_pHandle) {
        ::dlclose(m_pHandle);
        m_pHandle = nullptr;
    }
}

void* CSharedLibrary::Symbol(const char* pszName) const
{
    // An object without a library gives null without calling dlsym.
    return m_pHandle ? ::dlsym(m_pHandle, pszName) : nullptr;
}
