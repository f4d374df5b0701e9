/*
 * Declares one reader per kind of dependency or version file; each takes the file's bytes as a
 * ByteSource and returns a FileReading of the declarations found. readUnityManifest uses its
 * FileContext to open folders named by file: references.
 */
#pragma once

#include "runtime/DeclarationFiles.h"

namespace hbk {

// One reader per kind of file; readDeclarations chooses.
FileReading readUnityManifest(ByteSource& source, const FileContext& context);
FileReading readUnityPackage(ByteSource& source);
FileReading readUnityVersionText(ByteSource& source);
FileReading readNpmLock(ByteSource& source);
FileReading readPnpmLock(ByteSource& source);
FileReading readYarnLock(ByteSource& source);
FileReading readNpmManifest(ByteSource& source);
FileReading readGradle(ByteSource& source, const FileContext& context, bool kotlin);
FileReading readVersionCatalog(ByteSource& source);
FileReading readMavenPom(ByteSource& source);
FileReading readPubspecLock(ByteSource& source);
FileReading readPubspec(ByteSource& source);
FileReading readSpineVersionHeader(ByteSource& source);
FileReading readHaxelib(ByteSource& source);

} // namespace hbk
