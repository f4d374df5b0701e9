#include "data/PrefixReader.h"

#include <algorithm>

namespace hbk {

std::string_view PrefixReader::first(std::size_t size) {
    size = std::min(size, limit_);
    if (kept_.size() < size && !ended_) {
        // Ask for more than is needed, so that a check that goes on reading
        // costs few reads; but take what comes as soon as it is enough.
        const std::size_t target = std::min(limit_, std::max({size, kFirstRead, 2 * kept_.size()}));
        std::size_t have = kept_.size();
        kept_.resize(target);
        while (have < size) {
            const std::size_t got = source_.read(kept_.data() + have, target - have);
            if (got == 0) {
                ended_ = true;
                break;
            }
            have += got;
        }
        kept_.resize(have);
    }
    return std::string_view(kept_).substr(0, size);
}

std::string_view PrefixReader::grow() {
    return first(std::max(kFirstRead, 2 * kept_.size()));
}

} // namespace hbk
