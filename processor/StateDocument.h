#pragma once

#include <cstddef>

// What a restore takes from a state blob. The framework's XML reader is
// built for trusted files: on text that a host may hand over from a damaged
// or hostile project it can loop for ever, read past the end of its buffer
// or recurse until the stack runs out. A blob is checked before the reader
// sees it, and every save is checked the same way, so that nothing this
// system writes is refused on the way back.
namespace stateDocument
{
// Our documents nest two levels (the tree and its parameters); this leaves
// ample room for foreign content with children of its own, far short of
// where the reader's recursion grows costly.
inline constexpr int maxDepth = 32;

// Our documents are some 250 bytes. The framework interns every element and
// attribute name in one sorted global pool, an insertion in linear time each,
// and its writer looks each attribute up among those already written, so a
// document of many distinct names takes time that grows with the square of
// its size to restore and to save. At this size the worst of them restores
// in a few milliseconds and saves in well under 50 ms.
inline constexpr size_t maxTextBytes = 32 * 1024;

// True when the framework's reader would give an element for this blob and
// the document keeps within the bounds above and the rules of hasSafeXmlShape,
// in valid UTF-8. The bytes are those the reader converts: after the 8-byte
// header, up to the text length or the end of the data, ending at a zero byte.
bool isRestorable (const void* data, int sizeInBytes);
} // namespace stateDocument
