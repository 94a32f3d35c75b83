#pragma once

#include <cstddef>

// What a restore takes from a state blob. The framework's XML reader and its
// tree conversion are built for trusted files: on a damaged or hostile
// project document they can loop for ever, recurse without end, ask for
// gigabytes, or take far longer than a host's call should. A blob is parsed
// by expat, which decides whether the document is well-formed XML, and then
// held to the rules below, before the reader sees it. Every save is checked
// the same way, so that nothing this system writes is refused on the way back.
namespace stateDocument
{
// Our documents are some 250 bytes, and the framework's reader copies the
// whole text before it reads it.
inline constexpr size_t maxTextBytes = 32 * 1024;

// Our documents nest two levels (the tree and its parameters); this leaves
// ample room for foreign content with children of its own, far short of
// where the reader's recursion grows costly.
inline constexpr int maxDepth = 32;

// The framework's writer looks each attribute up among those of its element
// already written, so an element's save time grows with the square of its
// attributes: some 5,200 on one element, as many as fit the size bound,
// take some 70 ms. At this bound the costliest document restores and saves
// in a few milliseconds (see the state benchmark).
inline constexpr int maxAttributesPerElement = 256;

// True when expat finds a well-formed UTF-8 document (whatever it declares)
// that keeps within the bounds above and to these rules:
// - no DOCTYPE;
// - no processing instruction inside the root element (the framework's
//   reader reads the text after one again for ever);
// - element and attribute names of ASCII letters, digits and _-:. only, the
//   characters the reader takes as names in every locale;
// - no two attributes of one element that become the same property of the
//   tree ("base64:NAME" and "NAME");
// - every "base64:" attribute a byte count of plain digits, within the size
//   bound, followed by a '.' and text that carries that many bytes;
// - character references with no more digits than the reader takes (8
//   hexadecimal, 12 decimal), and no byte order mark, which it does not skip.
// The bytes are those the reader converts: after the 8-byte header, up to
// the text length or the end of the data, ending at a zero byte.
bool isRestorable (const void* data, int sizeInBytes);
} // namespace stateDocument
