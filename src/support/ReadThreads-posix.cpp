/*
 * Reports that reading files on several threads pays on POSIX.
 */
#include "support/ReadThreads.h"

namespace hbk {

bool threadedReadsPay() {
    return true;
}

} // namespace hbk
