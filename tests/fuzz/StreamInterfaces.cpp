// The interface ids the guard's stream code asks for; the module defines
// them in the framework's client, which this target does not link.
#include <pluginterfaces/base/ibstream.h>

namespace Steinberg
{
DEF_CLASS_IID (FUnknown)
DEF_CLASS_IID (IBStream)
DEF_CLASS_IID (ISizeableStream)
} // namespace Steinberg
