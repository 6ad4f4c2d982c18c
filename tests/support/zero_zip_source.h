#pragma once
// An archive entry of `size` zero bytes, produced as libzip reads it: a zip bomb is made
// without being held in memory. The source frees its own state when libzip is done with it.

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace zero_zip_detail {

struct TZeros {
    zip_uint64_t size = 0;
    zip_uint64_t left = 0;
};

inline zip_int64_t ZeroSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) {
    auto *zeros = static_cast<TZeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        zeros->left = zeros->size;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, zeros->left);
        std::memset(data, 0, n);
        zeros->left -= n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        delete zeros;
        return 0;
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

}  // namespace zero_zip_detail

// Adds the entry `name`; false when libzip refuses it.
inline bool AddZeroEntry(zip_t *archive, const char *name, zip_uint64_t size) {
    auto *zeros = new zero_zip_detail::TZeros{size, 0};
    zip_source_t *source = zip_source_function(archive, zero_zip_detail::ZeroSource, zeros);
    if (!source) {
        delete zeros;
        return false;
    }
    if (zip_file_add(archive, name, source, 0) < 0) {
        zip_source_free(source);  // frees `zeros` through ZIP_SOURCE_FREE
        return false;
    }
    return true;
}
