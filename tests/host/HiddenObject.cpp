/*
 * Finds a data object that a loaded module does not export. It reads the module file's full symbol
 * table with libelf and adds the base address at which the dynamic linker loaded the module. The
 * module's exported entry point is used only to find its link map, and through it that base. The
 * result carries an address and size, or error text when a step fails.
 */
#include "HiddenObject.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace hostTest
{
namespace
{
struct SymbolEntry
{
    GElf_Addr value = 0;
    GElf_Xword size = 0;
    bool found = false;
};

// Searches only SHT_SYMTAB sections, which also hold local and hidden symbols, and only object
// symbols; names come from the string table that sh_link names. The first match wins, and no match
// returns found as false.
SymbolEntry findDataSymbol (Elf* elf, const char* name)
{
    Elf_Scn* section = nullptr;

    while ((section = elf_nextscn (elf, section)) != nullptr)
    {
        GElf_Shdr header {};
        // A zero entry size is skipped, so the count below never divides by zero.
        if (gelf_getshdr (section, &header) == nullptr || header.sh_type != SHT_SYMTAB || header.sh_entsize == 0)
            continue;

        auto* data = elf_getdata (section, nullptr);
        const auto count = (int) (header.sh_size / header.sh_entsize);

        for (int i = 0; data != nullptr && i < count; ++i)
        {
            GElf_Sym symbol {};
            if (gelf_getsym (data, i, &symbol) == nullptr || GELF_ST_TYPE (symbol.st_info) != STT_OBJECT)
                continue;

            const auto* symbolName = elf_strptr (elf, header.sh_link, symbol.st_name);
            if (symbolName != nullptr && std::strcmp (symbolName, name) == 0)
                return { symbol.st_value, symbol.st_size, true };
        }
    }

    return {};
}
} // namespace

HiddenObject findHiddenObject (const host::VstModule& module, const char* mangledName)
{
    HiddenObject result;

    // Where the module is loaded: symbol values are relative to it.
    Dl_info info {};
    link_map* loaded = nullptr;
    auto* entry = module.symbol ("GetPluginFactory");
    // dladdr1 with RTLD_DL_LINKMAP gives the link map of the object that contains the entry point.
    if (entry == nullptr || dladdr1 (entry, &info, reinterpret_cast<void**> (&loaded), RTLD_DL_LINKMAP) == 0
        || loaded == nullptr)
    {
        result.error = "the module's entry point is not in a loaded object";
        return result;
    }

    // libelf needs its version set before elf_begin may be called.
    if (elf_version (EV_CURRENT) == EV_NONE)
    {
        result.error = "libelf is unusable";
        return result;
    }

    const auto file = open (module.path().c_str(), O_RDONLY);
    if (file < 0)
    {
        result.error = "cannot open " + module.path();
        return result;
    }

    if (auto* elf = elf_begin (file, ELF_C_READ, nullptr))
    {
        const auto symbol = findDataSymbol (elf, mangledName);
        // The symbol's fields are copied into the result, so the descriptor can be ended before
        // they are used.
        elf_end (elf);

        if (symbol.found)
        {
            // st_value is relative to the load base, so adding l_addr gives the object's address
            // in this process.
            result.address = reinterpret_cast<const void*> (loaded->l_addr + symbol.value);
            result.size = (size_t) symbol.size;
        }
        else
            result.error = std::string (mangledName) + " is not in the symbol table of " + module.path();
    }
    else
        result.error = module.path() + " is no ELF file";

    close (file);
    return result;
}
} // namespace hostTest
