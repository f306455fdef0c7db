#pragma once

#include <QString>

namespace bv::pairing {

// A native library opened from one exact file, closed when the object goes. Only an absolute path is
// opened: no search path of the system and no folder relative to the working directory can put
// another library in the engine's place.
class NativeLibrary final
{
public:
    // Throws LoadError when the path is empty or relative or the file cannot be opened as a library.
    explicit NativeLibrary(const QString& path);
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    // The address of an exported function. Throws LoadError when the library does not export it.
    void* symbol(const char* name) const;

private:
    // Throws LoadError for an empty or relative path.
    static void requireAbsolutePath(const QString& path);

    QString m_path;
    void* m_handle = nullptr;
};

} // namespace bv::pairing
