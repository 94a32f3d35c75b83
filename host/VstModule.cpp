/*
 * Loads a VST3 module's shared object with dlopen, first resolving a bundle folder to the object
 * inside it. It calls ModuleEntry if the module exports one and requires GetPluginFactory; the
 * destructor calls ModuleExit if exported and unloads. Each factory() call fetches a new factory
 * reference.
 */
#include "VstModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace host
{
namespace
{
bool isDirectory (const std::string& path)
{
    struct stat info {};
    return stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

std::string sharedObjectInBundle (std::string bundle)
{
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();

    // Trailing slashes are already gone; with no slash, find_last_of gives npos and npos + 1 wraps
    // to 0, keeping the whole name. "build/Velmora.vst3/" becomes
    // "build/Velmora.vst3/Contents/x86_64-linux/Velmora.so".
    auto name = bundle.substr (bundle.find_last_of ('/') + 1);
    if (const auto dot = name.rfind (".vst3"); dot != std::string::npos)
        name.erase (dot);

    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}
} // namespace

std::unique_ptr<VstModule> VstModule::load (const std::string& path, std::string& error)
{
    const auto soPath = isDirectory (path) ? sharedObjectInBundle (path) : path;

    // RTLD_NOW binds every symbol at load, so unresolved ones fail here; RTLD_LOCAL keeps the
    // module's symbols from resolving later loads.
    auto* handle = dlopen (soPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = std::string ("cannot load ") + soPath + ": " + dlerror();
        return {};
    }

    using EntryFunction = bool (*) (void*);
    // ModuleEntry is optional: without it, loading goes on.
    if (auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry")))
    {
        if (! entry (handle))
        {
            error = "ModuleEntry refused " + soPath;
            dlclose (handle);
            return {};
        }
    }

    if (dlsym (handle, "GetPluginFactory") == nullptr)
    {
        error = soPath + " exports no GetPluginFactory";
        dlclose (handle);
        return {};
    }

    return std::unique_ptr<VstModule> (new VstModule (handle, soPath));
}

VstModule::~VstModule()
{
    using ExitFunction = bool (*)();
    if (auto exitModule = reinterpret_cast<ExitFunction> (dlsym (handle, "ModuleExit")))
        exitModule();

    dlclose (handle);
}

Ptr<IPluginFactory> VstModule::factory() const
{
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
    return Ptr<IPluginFactory> (getFactory != nullptr ? getFactory() : nullptr);
}

void* VstModule::symbol (const char* name) const
{
    return dlsym (handle, name);
}

std::string defaultBundlePath()
{
    // The environment variable wins over the build's path, and the relative bundle name is the
    // last resort.
    if (const char* fromEnvironment = std::getenv ("VELMORA_BUNDLE"))
        return fromEnvironment;

#ifdef VELMORA_BUILT_BUNDLE
    return VELMORA_BUILT_BUNDLE;
#else
    return "Velmora.vst3";
#endif
}
} // namespace host
