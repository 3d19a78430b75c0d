// Request heads from a hostile network: the parser must never crash, must give
// the same verdict however the bytes are split, and must keep its limits.
#include "http_request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace http_request;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest arrives: in pieces of 1 to 256 bytes.
    const size_t piece = size_t(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const ParseResult whole = parse_request_head(bytes);
    check(whole.consumed >= 0 && whole.consumed <= bytes.size());

    RequestHeadParser parser;
    qsizetype used = 0;
    for (qsizetype at = 0; at < bytes.size() && parser.status() == HeadStatus::Incomplete;) {
        const qsizetype n = std::min<qsizetype>(qsizetype(piece), bytes.size() - at);
        const qsizetype took = parser.feed(bytes.sliced(at, n));
        check(took >= 0 && took <= n);
        check(took == n || parser.status() != HeadStatus::Incomplete);
        used += took;
        at += n;
    }
    check(parser.status() == whole.status);
    check(parser.error_status() == whole.error_status);
    check(parser.head().method == whole.head.method);
    check(parser.head().target == whole.head.target);
    check(parser.head().header_count == whole.head.header_count);
    if (whole.status == HeadStatus::Complete)
        check(used == whole.consumed);

    if (whole.status == HeadStatus::Failed) {
        const int s = whole.error_status;
        check(s == 400 || s == 414 || s == 431 || s == 505);
    }
    if (whole.status == HeadStatus::Complete) {
        check(!whole.head.method.isEmpty() && !whole.head.target.isEmpty());
        check(whole.head.target.size() <= MAX_LINE_LENGTH);
        check(whole.head.header_count <= MAX_HEADERS);
        check(whole.head.version_major <= 1);
        const auto parts = split_target(whole.head.target);
        if (parts) {
            check(parts->path.size() + parts->query.size() <= whole.head.target.size());
            check(!parts->path.contains('#') && !parts->query.contains('#'));
            (void)query_value(parts->query, u"key");
        }
    }
    // The query rules on raw bytes too.
    (void)split_target(bytes);
    (void)query_value(bytes, u"key");
    return 0;
}
