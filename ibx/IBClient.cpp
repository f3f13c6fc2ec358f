#include "IBClient.h"

#include "IBErrors.h"

#include <dlfcn.h>

namespace {

#ifndef KOLVANE_CLIENT_LIBRARY
#define KOLVANE_CLIENT_LIBRARY "libfbclient.so.2"
#endif

// dlsym reports no code of its own; this is the code Windows gives a missing procedure.
constexpr int ProcedureNotFound = 127;

struct LoadedLibrary {
    void* handle = nullptr;
    IBClientLibrary entries;
    std::string fileName = KOLVANE_CLIENT_LIBRARY;

    // Nothing at static destruction: the library registered its own exit handlers after this
    // object was made, so they have already shut it down, and calling into it now would crash.
    // An orderly end goes through FreeIBLibrary().
    ~LoadedLibrary() = default;

    void Free()
    {
        if (!handle)
            return;
        // Stops the engine's and the network layer's threads before their code goes away.
        if (entries.fb_shutdown)
            entries.fb_shutdown(0, fb_shutrsn_exit_called);
        dlclose(handle);
        handle = nullptr;
        entries = IBClientLibrary();
    }
};

LoadedLibrary& Library()
{
    static LoadedLibrary library;
    return library;
}

template <class Pointer>
void Resolve(void* handle, const char* name, Pointer& pointer)
{
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* reason = dlerror();
        const std::string text = reason ? reason : name;  // copied: dlclose invalidates it
        dlclose(handle);
        throw EOSError(ProcedureNotFound, text);
    }
    pointer = reinterpret_cast<Pointer>(address);
}

}  // namespace

void CheckIBLoaded()
{
    LoadedLibrary& library = Library();
    if (library.handle)
        return;
    void* handle = dlopen(library.fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EIBClientError(
            "InterBase library gds32.dll not found in the path. "
            "Please install InterBase to use this functionality");
    IBClientLibrary entries;
#define KOLVANE_IB_RESOLVE(name) Resolve(handle, #name, entries.name);
    KOLVANE_IB_ENTRY_POINTS(KOLVANE_IB_RESOLVE)
#undef KOLVANE_IB_RESOLVE
    library.entries = entries;
    library.handle = handle;
}

void FreeIBLibrary()
{
    Library().Free();
}

bool IBLibraryLoaded()
{
    return Library().handle != nullptr;
}

void SetIBLibraryName(const std::string& fileName)
{
    Library().fileName = fileName;
}

const IBClientLibrary& IBClient()
{
    CheckIBLoaded();
    return Library().entries;
}

bool IBFailed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

std::string IBErrorText(const ISC_STATUS* status)
{
    const IBClientLibrary& ib = IBClient();
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    while (ib.fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

EIBInterBaseError IBStatusError(const ISC_STATUS* status, const char* callName)
{
    return EIBInterBaseError(IBErrorText(status), static_cast<int>(IBClient().isc_sqlcode(status)),
                             static_cast<long>(status[1]), callName);
}

void IBCheck(const ISC_STATUS* status, const char* callName)
{
    if (IBFailed(status))
        throw IBStatusError(status, callName);
}

int IBInfoInteger(const char* reply, char item, int otherwise)
{
    if (reply[0] != item)
        return otherwise;
    const IBClientLibrary& ib = IBClient();
    const short length = static_cast<short>(ib.isc_vax_integer(reply + 1, 2));
    return static_cast<int>(ib.isc_vax_integer(reply + 3, length));
}
