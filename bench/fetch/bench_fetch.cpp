// Two halves of the fetch benchmark (bench/fetch/run drives them):
//   bench_fetch serve FILE   serves FILE to every request on 127.0.0.1 (sendfile), prints
//                            the port, and runs until its standard input closes;
//   bench_fetch get URL DIR  one fetch of URL into DIR on a fetch thread, as the
//                            location bar starts it; prints the file.
#include "controls/fetch/FetchThreads.h"
#include "platform/Ui.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void ServeOne(int fd, const char* file) {
    char buf[8192];
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, size_t(n));
    }
    int in = open(file, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in >= 0 && fstat(in, &st) == 0) {
        std::string out =
            "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Length: " +
            std::to_string(st.st_size) + "\r\n\r\n";
        if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) == ssize_t(out.size())) {
            off_t off = 0;
            while (off < st.st_size)
                if (sendfile(fd, in, &off, size_t(st.st_size - off)) <= 0) break;
        }
    }
    if (in >= 0) close(in);
    close(fd);
}

int Serve(const char* file) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(s, 16) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        std::perror("bench_fetch serve");
        return 1;
    }
    std::printf("%d\n", ntohs(sa.sin_port));
    std::fflush(stdout);
    for (;;) {
        pollfd p[2] = {{s, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        if (p[1].revents) return 0;  // the script is done (or gone)
        int fd = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) std::thread(ServeOne, fd, file).detach();
    }
}

// Stands in for the frame: counts the texts, keeps the result.
struct Owner : controls::FetchOwner {
    int texts = 0;
    std::string file;
    void ShowFetchText(const std::string&) override { ++texts; }
    void FetchFinished(const std::string& f, const std::string&) override { file = f; }
};

// As the location bar runs it: a fetch thread, its texts and result handed to this
// (user-interface) thread.
int Get(const char* url, const char* dir) {
    controls::FetchSettings settings;
    settings.cacheDir = dir;
    Owner owner;
    controls::FetchThreads threads(&owner);
    threads.Start(url, settings);
    while (threads.Running() > 0) {
        platform::RunPendingUiCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    threads.JoinAll();
    platform::RunPendingUiCalls();
    if (owner.file.empty()) {
        std::fprintf(stderr, "bench_fetch: fetch of %s failed\n", url);
        return 1;
    }
    std::printf("%s\n", owner.file.c_str());
    std::fprintf(stderr, "%d texts shown\n", owner.texts);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "get") == 0) return Get(argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_fetch serve FILE | bench_fetch get URL DIR\n");
    return 2;
}
