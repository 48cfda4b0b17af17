// The fetcher's response reading on arbitrary bytes: the first byte picks the size of
// the pieces the response arrives in; the rest is the response. A redirect's target
// must come out as an http URL the fetcher can split, or not at all.
#include "controls/fetch/HttpResponse.h"
#include "controls/fetch/HttpUrl.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t(data[0]) * 37 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;

    controls::HttpHeadParser parser;
    controls::HttpHeadParser::Result r = controls::HttpHeadParser::Result::NeedMore;
    for (size_t off = 0; off < n && r == controls::HttpHeadParser::Result::NeedMore; off += piece) {
        const size_t len = piece < n - off ? piece : n - off;
        size_t bodyStart = 0;
        r = parser.Feed(bytes + off, len, bodyStart);
        if (bodyStart > len) std::abort();
    }
    if (r != controls::HttpHeadParser::Result::Done) return 0;
    const controls::HttpHead& head = parser.Head();
    if (head.status < 100 || head.status > 999) std::abort();

    const controls::ResponsePlan plan = controls::PlanResponse(head, int64_t(512) << 20);
    if (plan.kind == controls::ResponsePlan::Kind::Body &&
        plan.contentLength > (int64_t(512) << 20))
        std::abort();
    if (plan.kind != controls::ResponsePlan::Kind::Redirect) return 0;

    const auto base = controls::ParseHttpUrl("http://127.0.0.1:8080/dir/world.wrl?x=1");
    if (!base) std::abort();
    const std::string target = controls::ResolveRedirect(*base, plan.location);
    if (target.empty()) return 0;
    if (target.size() > controls::kMaxRedirectUrl || !controls::StartsWithHttp(target) ||
        controls::HasLineBreak(target) || !controls::ParseHttpUrl(target))
        std::abort();
    return 0;
}
