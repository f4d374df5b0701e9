/*
 * Defines these readers to ignore their input and return an empty FileReading, so the file kinds
 * they cover yield no declarations.
 */
#include "Readers.h"
namespace hbk {
FileReading readPnpmLock(ByteSource&) { return {}; }
FileReading readYarnLock(ByteSource&) { return {}; }
FileReading readGradle(ByteSource&, const FileContext&, bool) { return {}; }
FileReading readVersionCatalog(ByteSource&) { return {}; }
FileReading readMavenPom(ByteSource&) { return {}; }
FileReading readPubspecLock(ByteSource&) { return {}; }
FileReading readPubspec(ByteSource&) { return {}; }
FileReading readSpineVersionHeader(ByteSource&) { return {}; }
FileReading readHaxelib(ByteSource&) { return {}; }
}
