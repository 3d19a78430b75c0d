// Answers from a hostile cloud server: the parser must never crash, must give
// the same verdict however the bytes are split, and must keep its limits.
#include "http_answer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace http_answer;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Verdict {
    AnswerStatus status;
    QString error;
    QByteArray body;
    int code;
    qsizetype used;
};

Verdict run(QByteArrayView bytes, qsizetype piece, int end, qint64 cap)
{
    AnswerParser parser(cap);
    qsizetype used = 0;
    for (qsizetype at = 0; at < bytes.size() && parser.status() == AnswerStatus::Incomplete;) {
        const qsizetype n = std::min(piece, bytes.size() - at);
        const qsizetype took = parser.feed(bytes.sliced(at, n));
        check(took >= 0 && took <= n);
        check(took == n || parser.status() != AnswerStatus::Incomplete);
        used += took;
        at += n;
    }
    if (end == 1)
        parser.close();
    else if (end == 2)
        parser.abort(QStringLiteral("broken"));
    return {parser.status(), parser.error(), parser.body(), parser.status_code(), used};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte chooses how the rest arrives (pieces of 1 to 64 bytes) and
    // how the connection ends; the second a cap small enough to reach.
    const qsizetype piece = (data[0] & 0x3f) + 1;
    const int end = (data[0] >> 6) % 3;
    const qint64 cap = data[1] < 128 ? DEFAULT_MAX_BODY_BYTES : qint64(data[1]) * 8;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const Verdict whole = run(bytes, std::max<qsizetype>(bytes.size(), 1), end, cap);
    const Verdict split = run(bytes, piece, end, cap);
    check(split.status == whole.status);
    check(split.error == whole.error);
    check(split.body == whole.body);
    check(split.used == whole.used);
    check(whole.used <= bytes.size());

    switch (whole.status) {
    case AnswerStatus::Complete:
        check(whole.code >= 200 && whole.code <= 299);
        check(whole.body.size() <= whole.used);
        // Framing and the head count against the cap too, never beyond it.
        check(whole.used <= MAX_HEAD_BYTES + cap);
        break;
    case AnswerStatus::Failed:
        check(!whole.error.isEmpty());
        check(whole.body.isEmpty());
        break;
    case AnswerStatus::Incomplete:
        check(end == 0 && whole.used == bytes.size());
        break;
    }
    return 0;
}
