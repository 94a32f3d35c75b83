#pragma once

#include "VstModule.h"

#include <cstddef>
#include <string>

namespace hostTest
{
// An object that the loaded module keeps to itself: it exports only its
// entry points, but its file still carries a symbol table, which tells
// where the object lies once the module is loaded in this process.
struct HiddenObject
{
    const void* address = nullptr; // null when not found; `error` says why
    size_t size = 0;
    std::string error;
};

HiddenObject findHiddenObject (const host::VstModule&, const char* mangledName);
} // namespace hostTest
