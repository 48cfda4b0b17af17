// The outcome of one of our own functions that can fail: its value, or the reason it
// has none. (The operations the plug-in's callers know keep their int codes.)
//
//   platform::Result<std::string> FileUrlToPath(const std::string& url);
//   ...
//   if (url is not a file: URL) return platform::Fail("not a file: URL");
//   return path;
//
//   const auto path = FileUrlToPath(url);
//   if (!path) Warn(path.reason()); else Open(*path);
#pragma once
#include <string>
#include <utility>

namespace platform {

// A failure and its reason; converts to a Result of any type.
struct Failure {
    std::string reason;
};
inline Failure Fail(std::string reason) {
    return Failure{std::move(reason)};
}

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)), m_ok(true) {}        // NOLINT: implicit on purpose
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}  // NOLINT

    explicit operator bool() const { return m_ok; }
    bool ok() const { return m_ok; }
    // The value; a default one after a failure.
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const T& operator*() const { return m_value; }
    T& operator*() { return m_value; }
    const T* operator->() const { return &m_value; }
    T* operator->() { return &m_value; }
    // Why there is no value; empty on success.
    const std::string& reason() const { return m_reason; }

private:
    T m_value{};
    std::string m_reason;
    bool m_ok = false;
};

}  // namespace platform
