// A settings or servers file as anyone may have edited it: the INI reader, its round trip through the writer,
// and the settings read on top of it.
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/profile.h"
#include "settings/settingsfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini;
    ini.parse(bytes);

    // What the writer makes of what was read reads back with the same sections and values. The format has no way
    // to keep a value's outer blanks or outer quotes (the reader drops them, and the writer writes values as they
    // are), so such a value only has to come back no longer than it was.
    IniFile again;
    again.parse(ini.serialize());
    check(again.sections().size() == ini.sections().size(), "no section is lost or added");
    for (const QByteArray& section : ini.sections()) {
        for (const QByteArray& key : ini.keys(section)) {
            const QByteArray value = ini.readString(section, key);
            const QByteArray back = again.readString(section, key);
            const bool keepable = !value.startsWith(' ') && !value.startsWith('\t') && !value.endsWith(' ') &&
                                  !value.endsWith('\t') && !value.startsWith('"') && !value.startsWith('\'');
            check(keepable ? back == value : back.size() <= value.size(), "a written value reads back as it was");
        }
    }
    for (const QByteArray& section : ini.sections()) {
        for (const QByteArray& key : ini.keys(section)) {
            const QByteArray value = ini.readString(section, key);
            check(value.size() <= 2047, "values are cut to 2047 characters");
            check(!value.contains('\r') && !value.contains('\n'), "a value is one line");
            // Blanks and quotes at the ends are the reader's to drop, so compare what survives a second read.
            IniFile once;
            once.writeString(section, key, value);
            IniFile twice;
            twice.parse(once.serialize());
            const QByteArray reread = twice.readString(section, key);
            check(reread.size() <= value.size(), "a rewritten value never grows");
        }
        (void)ini.readInteger(section, "Puerto", 80);
        (void)ini.readStrictInteger(section, "Top", 0);
        (void)ini.readBool(section, "Tray", true);
    }

    // The start-up reading of the password keys and of the whole profile.
    Protection p;
    StartupCheck(ReadStoredKeys(ini), p);
    const StoredKeys prompt = ReadPromptKeys(ini);
    check(prompt.Validacion.size() <= 2047, "Validacion is a value like the others");
    return 0;
}
