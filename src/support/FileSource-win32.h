#pragma once

// Windows: an open file as a ByteSource, for the openers of this folder.
#include "support/ByteSource.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <memory>

namespace hbk {

std::unique_ptr<ByteSource> fileSource(UniqueHandle file);

} // namespace hbk
