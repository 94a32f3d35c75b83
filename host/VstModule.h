#pragma once

#include "Vst3.h"

#include <memory>
#include <string>

namespace host
{
// A loaded VST3 module: the shared object inside a bundle, entered with
// ModuleEntry and left with ModuleExit as Linux hosts do.
class VstModule
{
public:
    // Accepts a bundle folder (Name.vst3) or the shared object itself.
    // Returns null and fills error when the module cannot be used.
    static std::unique_ptr<VstModule> load (const std::string& path, std::string& error);

    ~VstModule();

    // Calls GetPluginFactory once more; the caller holds the reference it returns.
    Ptr<IPluginFactory> factory() const;

    void* symbol (const char* name) const;
    const std::string& path() const { return soPath; }

private:
    VstModule (void* handleIn, std::string soPathIn) : handle (handleIn), soPath (std::move (soPathIn)) {}

    void* handle = nullptr;
    std::string soPath;
};

// Where the build puts the bundle, for tests and the command-line tool.
std::string defaultBundlePath();
} // namespace host
