/*
 * Reports that reading files on several threads does not pay on Windows.
 */
#include "support/ReadThreads.h"

namespace hbk {

bool threadedReadsPay() {
    return false;
}

} // namespace hbk
