// tolmen_http_server DIR: serves DIR on 127.0.0.1, prints the port on its first line of
// output, and runs until its standard input closes (so a script that dies takes it along).
#include "support/HttpServer.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolmen_http_server DIR\n");
        return 2;
    }
    testsupport::HttpServer server;
    server.ServeDirectory(argv[1]);
    if (!server.Start()) {
        std::perror("tolmen_http_server");
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {}
    return 0;
}
