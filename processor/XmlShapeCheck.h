#pragma once

// Follows XML text along the exact path juce::XmlDocument takes through it,
// without building anything, and says whether the framework's reader would
// give a root element with none of the detours where it misbehaves:
// - no element nested deeper than maxDepth (the reader recurses once per
//   level, and slows quadratically long before the stack runs out);
// - no attribute name twice on one element (the tree reads the first and the
//   writer keeps the last), where "base64:NAME" counts as NAME because the
//   tree decodes it into that property;
// - no DOCTYPE (the reader expands the entities it declares);
// - no entity reference but the five predefined ones and character
//   references to a Unicode scalar value (the reader re-parses an unknown
//   entity's name, and '<' in it becomes elements);
// - no text at a spot the reader would read again for ever (after a <?...?>
//   inside an element).
// The text must be zero-terminated, valid UTF-8. The reader ignores what
// follows the root element, so the walk ends there.
bool hasSafeXmlShape (const char* text, int maxDepth);
