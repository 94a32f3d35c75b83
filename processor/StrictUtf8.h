#pragma once

#include <cstddef>

// True when the bytes are UTF-8 in its strict form: every sequence complete
// and as short as its code point allows, no surrogate, nothing above
// U+10FFFF. The framework's decoder trusts its input and skips continuation
// bytes blindly, so anything looser can send it past the end of the text.
bool isStrictUtf8 (const char* text, size_t numBytes) noexcept;
