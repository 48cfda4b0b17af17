// The test media server as a process, for trying the program by hand or loading it
// from a script: listens on 127.0.0.1 (the --port given, else one the system picks,
// printed as "port N"). With --relay it is a media server for several clients on one
// machine: it gives each an id and passes each one's avatar, moves, text, sound and
// files to the others. Without, it takes one client's two connections and, with
// --users, sends that many simulated users' avatar information, moves and chat.
// Stops by itself after --seconds.
//   tolmen_media_server --relay [--port N] [--interval N] [--seconds N]
//   tolmen_media_server [--address NAME] [--id N] [--interval N] [--full]
//                       [--users N] [--moves-per-second N] [--seconds N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/MediaRelay.h"
#include "support/MediaServer.h"

using namespace mu_test;

namespace {
std::string MoveFrame(uint16_t id, int tick) {
    std::string body = U16(id);
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (float f : m) body += F32(f);
    body += F32(float(id % 20)) + F32(0) + F32(float(tick % 200) * 0.05f);
    return Frame(23, body);
}

std::string InfoFrame(uint16_t id) {
    std::string b =
        U16(id) + Str("user" + std::to_string(id)) + Str("AVATAR.WRL") + Str("") + Str("127.0.0.1");
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (float f : m) b += F32(f);
    for (int i = 0; i < 10; ++i) b += Str("N/A");
    return Frame(1, b + Str("#VRML V1.0 ascii\nSeparator { Cube {} }\n"));
}
}  // namespace

int main(int argc, char** argv) {
    MediaServer::Options opt;
    int users = 0, rate = 20, seconds = 60, port = 0;
    bool relay = false, intervalGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--address" && v)
            opt.serverAddress = v, ++i;
        else if (a == "--id" && v)
            opt.userId = uint16_t(std::atoi(v)), ++i;
        else if (a == "--interval" && v)
            opt.movementInterval = uint16_t(std::atoi(v)), intervalGiven = true, ++i;
        else if (a == "--relay")
            relay = true;
        else if (a == "--port" && v)
            port = std::max(0, std::min(65535, std::atoi(v))), ++i;
        else if (a == "--full")
            opt.answer = MediaServer::Answer::Full;
        else if (a == "--users" && v)
            users = std::atoi(v), ++i;
        else if (a == "--moves-per-second" && v)
            rate = std::max(1, std::atoi(v)), ++i;
        else if (a == "--seconds" && v)
            seconds = std::max(1, std::min(3600, std::atoi(v))), ++i;
        else {
            std::fprintf(stderr,
                         "usage: %s --relay [--port N] [--interval N] [--seconds N]\n"
                         "       %s [--address NAME] [--id N] [--interval N] [--full] [--users N] "
                         "[--moves-per-second N] [--seconds N]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (relay) {
        MediaRelay::Options ro;
        ro.port = uint16_t(port);
        if (intervalGiven) ro.movementInterval = opt.movementInterval;
        MediaRelay server(ro);
        std::printf("port %u\n", unsigned(server.Port()));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::printf("served %d connections\n", server.Connections());
        return 0;
    }
    MediaServer server(opt);
    std::printf("port %u\n", unsigned(server.Port()));
    std::fflush(stdout);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool announced = false;
    auto next = std::chrono::steady_clock::now();
    for (int tick = 0; std::chrono::steady_clock::now() < end; ++tick) {
        if (users > 0 && server.PostMatched()) {
            std::string batch;
            if (!announced) {
                for (int u = 0; u < users; ++u) batch += InfoFrame(uint16_t(100 + u));
                announced = true;
            }
            // 10 ms ticks: each user moves `rate` times a second and chats every 5 s.
            int every = std::max(1, 100 / rate);
            for (int u = 0; u < users; ++u) {
                if ((tick + u) % every == 0) batch += MoveFrame(uint16_t(100 + u), tick);
                if (tick % 500 == (u * 500 / users))
                    batch += Frame(21, U16(uint16_t(100 + u)) + Str("hello"));
            }
            server.SendInput(batch);
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    std::printf("received %zu frames from the client\n", server.OutputFrames().size());
    return 0;
}
