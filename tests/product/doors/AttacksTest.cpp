// What rude clients, and a drive that calls itself something rude, get from the doors.

#include "Service.h"
#include "test_support/Pattern.h"
#include "test_support/Processes.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

namespace doors::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::ComesTrue;
using testsupport::Command;

constexpr const char* kSession = "/redfish/v1/SessionService/Sessions";

/// One that nobody listens at now.
std::uint16_t FreePort() {
    const basics::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in place{};
    place.sin_family = AF_INET;
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof place;
    EXPECT_EQ(::bind(socket.Number(), reinterpret_cast<const sockaddr*>(&place), size), 0);
    EXPECT_EQ(::getsockname(socket.Number(), reinterpret_cast<sockaddr*>(&place), &size), 0);
    return ntohs(place.sin_port);
}

class Attacked : public Doors {
  protected:
    /// A scenario like "small", with other words in the reports of its drives.
    std::string Changed(const std::vector<std::pair<std::string, std::string>>& words) const {
        const std::filesystem::path folder = m_Folder / "changed";
        std::filesystem::copy(SMALL_SERVER, folder);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string text = testsupport::ReadFile(entry.path());
            for (const auto& [from, to] : words) {
                for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
                    text.replace(at, from.size(), to);
                }
            }
            testsupport::WriteFile(entry.path(), text);
        }
        return folder.string();
    }

    /// At a port of this machine, with an account "monitoring" whose password is "secret".
    void StartWithAccounts(const std::string& scheme = "http", const std::string& more = "") {
        RunService({"passwd", "monitoring", "--accounts", m_Folder / "accounts"}, "secret\n");
        m_Listen = ", \"" + scheme + "://127.0.0.1:" + std::to_string(m_Port) + '"';
        Start("small", "accounts = \"" + (m_Folder / "accounts") + "\"\n" + more);
    }
    std::string RunService(std::vector<std::string> words, const std::string& input) const {
        const testsupport::Ended ended = RunWith(DOORS_TEST_SERVICE, std::move(words), input);
        EXPECT_EQ(ended.ExitStatus(), 0) << ended.err;
        return ended.out;
    }
    testsupport::Ended RunWith(const std::string& program, std::vector<std::string> words,
                               const std::string& input) const {
        m_Folder.Write("input", input);
        const std::string file = m_Folder / "input";
        return Command{
            .words = std::move(words),
            .inChild = [&file] { ::dup2(::open(file.c_str(), O_RDONLY | O_CLOEXEC), STDIN_FILENO); },
            .program = program}
            .Run();
    }
    [[nodiscard]] std::string Ask(const std::string& path, const std::string& headers = "") const {
        return Client(m_Port).Get(path, headers);
    }

    const std::uint16_t m_Port = FreePort();
};

const std::string kRight = "Authorization: Basic bW9uaXRvcmluZzpzZWNyZXQ=\r\n";
const std::string kWrong = "Authorization: Basic bW9uaXRvcmluZzpzZWNyZXM=\r\n";
constexpr const char* kSmuggled = "GET /raid.json HTTP/1.1\r\nHost: localhost\r\n\r\n";

std::string HeaderOf(const std::string& answer, const std::string& name) {
    const std::vector<std::vector<std::string>> found = testsupport::MatchesIn(
        answer.substr(0, answer.find("\r\n\r\n") + 2), "\r\n" + name + ": ([^\r]*)\r\n");
    return found.empty() ? "" : found.front().at(1);
}

TEST_F(Attacked, NoPathLeadsToFiles) {
    Start("small");
    for (const char* const path :
         {"/../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/..%2f..%2fetc%2fpasswd", "//etc/passwd",
          "/etc/passwd", "/redfish/v1/../../../etc/passwd", "/redfish/v1/Systems/..%2f..%2f..%2fetc%2fpasswd",
          "/raid.json/../../etc/passwd", "/%c0%ae%c0%ae/etc/passwd", "/etc/passwd%00.json",
          "/..\\..\\etc\\passwd", "/%252e%252e/%252e%252e/etc/passwd", "/live.js/../../../etc/passwd",
          "/proc/self/environ", "file:///etc/passwd", "/redfish/v1/Systems/1/Storage/%2e%2e%2f0"}) {
        const std::string answer = Get(path);
        EXPECT_TRUE(StatusOf(answer) == 400 || StatusOf(answer) == 404) << path << '\n' << answer;
        EXPECT_THAT(answer, Not(HasSubstr("root:"))) << path;
    }
    EXPECT_EQ(StatusOf(Get("/raid.json")), 200);
}

TEST_F(Attacked, WhatADriveCallsItselfStaysText) {
    const std::string script = "<script>alert(1)</script>\"";
    Start(Changed({{"TF600S15", script}, {"7K00025200C4", "7K\"\rX-Injected: yes\rraid_up{a=\"b\"} 1"}}));
    ASSERT_THAT(BodyOf(Get("/raid.xml")), HasSubstr("alert(1)")) << "the module tells of it";
    const std::string page = Get("/");
    EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(page, Not(HasSubstr("<script>")));
    const std::string drive = Get("/redfish/v1/Systems/1/Storage/0/Drives/252-0");
    EXPECT_EQ(StatusOf(drive), 200);
    for (const std::string& json : {drive, Get("/raid.json")}) {
        EXPECT_THAT(HeaderOf(json, "Content-Type"), testing::StartsWith("application/json"));
        EXPECT_THAT(BodyOf(json), HasSubstr("alert(1)"));
        EXPECT_THAT(BodyOf(json), Not(HasSubstr("script>\"\""))) << "the quotation mark has to be escaped";
    }
    for (const char* const path : {"/", "/metrics", "/raid.json", "/raid.xml", "/redfish/v1/Systems/1",
                                   "/redfish/v1/Systems/1/Storage/0/Drives/252-0"}) {
        const std::string answer = Get(path);
        EXPECT_EQ(HeaderOf(answer, "X-Injected"), "") << path;
        EXPECT_EQ(HeaderOf(answer, "X-Content-Type-Options"), "nosniff") << path;
        EXPECT_THAT(HeaderOf(answer, "Content-Security-Policy"), HasSubstr("default-src 'none'")) << path;
    }
    EXPECT_THAT(testsupport::MatchesIn(BodyOf(Get("/metrics")), "[\r\n]raid_up"), IsEmpty());
}

TEST_F(Attacked, WhatGrowsWhenItIsReadIsRefused) {
    Start("small");
    std::string entities = "<!ENTITY a0 \"ha\">";
    for (int number = 1; number < 20; ++number) {
        const std::string before = "&a" + std::to_string(number - 1) + ';';
        entities += "<!ENTITY a" + std::to_string(number) + " \"" + before + before + before + before + "\">";
    }
    std::string deep;
    for (int depth = 0; depth < 15'000; ++depth) {
        deep += "<a>";
    }
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const std::string headers =
        "Content-Type: application/xml; charset=utf-8\r\nCIMOperation: MethodCall\r\nCIMProtocolVersion: "
        "1.0\r\n"
        "CIMMethod: EnumerateClasses\r\nCIMObject: root%2Fzorbalt\r\n";
    for (const std::string& body :
         {head + "<!DOCTYPE CIM [" + entities + "]><CIM CIMVERSION=\"2.0\">&a19;</CIM>",
          head +
              "<!DOCTYPE CIM [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><CIM CIMVERSION=\"2.0\">&f;</CIM>",
          head + deep}) {
        const std::string answer = Client(Socket()).Post("/cimom", body, headers);
        EXPECT_GE(StatusOf(answer), 400) << answer;
        EXPECT_LT(answer.size(), 4096U);
        EXPECT_THAT(answer, Not(HasSubstr("root:")));
    }
    EXPECT_EQ(StatusOf(Client(Socket()).Post(kSession, std::string(15'000, '['))), 400);
    EXPECT_EQ(StatusOf(Client(Socket()).Post("/cimom", std::string(65'537, 'x'), headers)), 413);
    EXPECT_EQ(StatusOf(Get("/raid.json")), 200);
}

TEST_F(Attacked, NothingIsSmuggledPastAnotherServer) {
    Start("small");
    const std::string post = "POST /nothing HTTP/1.1\r\nHost: localhost\r\n";
    const std::string hidden = kSmuggled;
    for (const std::string& request :
         {post + "Content-Length : " + std::to_string(hidden.size()) + "\r\n\r\n",
          post + "Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n",
          post + "Transfer-Encoding: xchunked\r\n\r\n0\r\n\r\n",
          post + "Transfer-Encoding:\x0b"
                 "chunked\r\n\r\n0\r\n\r\n",
          post + "Transfer-Encoding: chunked\r\n\r\n-1\r\n",
          post + "Transfer-Encoding: chunked\r\n\r\n0x0\r\n\r\n",
          post + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
          post + "Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n",
          post + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n",
          post + "Content-Length: 0," + std::to_string(hidden.size()) + "\r\n\r\n"}) {
        Client client(Socket());
        client.Send(request + hidden);
        EXPECT_TRUE(client.IsClosed()) << request;
        EXPECT_THAT(client.ReadAnswer() + client.ReadAnswer(), Not(HasSubstr("schema_version"))) << request;
    }
    Client pipelined(Socket());
    pipelined.Send(kSmuggled + hidden);
    EXPECT_EQ(StatusOf(pipelined.ReadAnswer()), 200);
    EXPECT_EQ(StatusOf(pipelined.ReadAnswer()), 200);
}

// Else a page of http://elsewhere.example/, whose address becomes this one, could read what it likes.
TEST_F(Attacked, WithoutAccountsItIsAskedAsThisMachine) {
    m_Listen = ", \"http://127.0.0.1:" + std::to_string(m_Port) + '"';
    Start("small");
    const auto statusAs = [&](const std::string& host) {
        Client client(m_Port);
        client.Send("GET /raid.json HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        return StatusOf(client.ReadAnswer());
    };
    for (const char* const host : {"localhost", "LOCALHOST:8282", "127.0.0.1:8282", "[::1]:8282", "[::1]"}) {
        EXPECT_EQ(statusAs(host), 200) << host;
    }
    for (const char* const host :
         {"elsewhere.example", "127.0.0.1.elsewhere.example", "192.0.2.1", "[", ""}) {
        EXPECT_EQ(statusAs(host), 403) << host;
    }
}

TEST_F(Attacked, WhoeverGuessesWaits) {
    StartWithAccounts();
    EXPECT_EQ(StatusOf(Ask("/raid.json")), 401);
    EXPECT_THAT(HeaderOf(Ask("/raid.json"), "WWW-Authenticate"), HasSubstr("Basic"));
    EXPECT_EQ(StatusOf(Ask("/raid.json", kRight)), 200);
    // However many guesses come at once, a few are looked at.
    std::vector<Client> clients;
    for (int number = 0; number < 40; ++number) {
        clients.emplace_back(m_Port);
        clients.back().Send("GET /raid.json HTTP/1.1\r\nHost: localhost\r\n" + kWrong + "\r\n");
    }
    std::map<int, unsigned> answers;
    for (Client& client : clients) {
        ++answers[StatusOf(client.ReadAnswer())];
    }
    EXPECT_GE(answers[401], 1U);
    EXPECT_LT(answers[401], 10U) << "the rest had to wait";
    EXPECT_EQ(answers[401] + answers[429], 40U);
    // The wait grows with what comes behind it.
    const auto waits = [&] {
        const std::string answer = Ask("/raid.json", kWrong);
        EXPECT_TRUE(StatusOf(answer) == 401 || StatusOf(answer) == 429) << answer;
        const std::string seconds = HeaderOf(answer, "Retry-After");
        return seconds.empty() ? 0 : std::stoi(seconds);
    };
    EXPECT_TRUE(ComesTrue([&] { return waits() >= 2; }));
    EXPECT_EQ(StatusOf(Ask("/raid.json", kRight)), 200) << "who has proved it just before is let in";
    const std::string session = R"({"UserName": "monitoring", "Password": "secret"})";
    EXPECT_EQ(StatusOf(Client(m_Port).Post(kSession, session)), 429);
}

TEST_F(Attacked, ASessionEndsWithItsLogout) {
    StartWithAccounts();
    EXPECT_EQ(StatusOf(Ask("/redfish/v1/")), 200) << "is open to all";
    EXPECT_EQ(StatusOf(Ask("/redfish/v1/Systems")), 401);
    EXPECT_EQ(StatusOf(Client(m_Port).Post(kSession, R"({"UserName": "monitoring", "Password": "x"})")), 401);
    const std::string made =
        Client(m_Port).Post(kSession, R"({"UserName": "monitoring", "Password": "secret"})");
    ASSERT_EQ(StatusOf(made), 201) << made;
    const std::string token = "X-Auth-Token: " + HeaderOf(made, "X-Auth-Token") + "\r\n";
    const std::string place = HeaderOf(made, "Location");
    EXPECT_EQ(StatusOf(Ask("/redfish/v1/Systems", token)), 200);
    EXPECT_EQ(StatusOf(Ask("/raid.json", token)), 200);
    EXPECT_EQ(StatusOf(Ask("/raid.json", "X-Auth-Token: " + std::string(64, '0') + "\r\n")), 401);
    EXPECT_THAT(Ask(place, token), Not(HasSubstr("secret")));
    Client client(m_Port);
    client.Send("DELETE " + place.substr(place.find("/redfish")) + " HTTP/1.1\r\nHost: localhost\r\n" +
                token + "\r\n");
    const int status = StatusOf(client.ReadAnswer());
    EXPECT_TRUE(status == 200 || status == 204) << status;
    EXPECT_EQ(StatusOf(Ask("/redfish/v1/Systems", token)), 401);
    EXPECT_EQ(StatusOf(Ask("/raid.json", token)), 401);
}

// Whoever has lost a token logs out, and whoever has found it hears nothing from then on.
TEST_F(Attacked, StreamsEndWithTheirSession) {
    StartWithAccounts();
    const std::string made =
        Client(m_Port).Post(kSession, R"({"UserName": "monitoring", "Password": "secret"})");
    ASSERT_EQ(StatusOf(made), 201) << made;
    const std::string token = "X-Auth-Token: " + HeaderOf(made, "X-Auth-Token") + "\r\n";
    const auto open = [&](const std::string& path, const std::string& headers) {
        auto stream = std::make_unique<Client>(m_Port);
        stream->Send("GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + headers + "\r\n");
        EXPECT_TRUE(stream->ReadUntil("\r\n\r\n"));
        EXPECT_EQ(StatusOf(stream->Read()), 200);
        return stream;
    };
    const auto live = open("/live", token);
    const auto events = open("/redfish/v1/EventService/SSE", token);
    const auto other = open("/live", kRight);
    ASSERT_EQ(StatusOf(Client(m_Port).Post("/refresh", "", kRight)), 303);
    ASSERT_TRUE(live->ReadUntil("event: board")) << "it is one while its session lasts";
    ASSERT_TRUE(other->ReadUntil("event: board"));
    Client client(m_Port);
    client.Send("DELETE " + HeaderOf(made, "Location") + " HTTP/1.1\r\nHost: localhost\r\n" + kRight +
                "\r\n");
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 204);
    EXPECT_TRUE(live->IsClosed());
    EXPECT_TRUE(events->IsClosed());
    other->Forget();
    ASSERT_EQ(StatusOf(Client(m_Port).Post("/refresh", "", kRight)), 303);
    EXPECT_TRUE(other->ReadUntil("event: board")) << "who proves who he is by a password has no session";
}

TEST_F(Attacked, StreamsAndSessionsEndWithTheirAccount) {
    StartWithAccounts();
    const std::string made =
        Client(m_Port).Post(kSession, R"({"UserName": "monitoring", "Password": "secret"})");
    ASSERT_EQ(StatusOf(made), 201) << made;
    const std::string token = "X-Auth-Token: " + HeaderOf(made, "X-Auth-Token") + "\r\n";
    Client bySession(m_Port);
    Client byPassword(m_Port);
    bySession.Send("GET /live HTTP/1.1\r\nHost: localhost\r\n" + token + "\r\n");
    byPassword.Send("GET /live HTTP/1.1\r\nHost: localhost\r\n" + kRight + "\r\n");
    ASSERT_TRUE(bySession.ReadUntil("retry: "));
    ASSERT_TRUE(byPassword.ReadUntil("retry: "));
    RunService({"passwd", "other", "--accounts", m_Folder / "others"}, "secret\n");
    std::filesystem::rename(m_Folder / "others", m_Folder / "accounts");
    ::kill(m_Service->Process(), SIGHUP);
    EXPECT_TRUE(bySession.IsClosed());
    EXPECT_TRUE(byPassword.IsClosed());
    EXPECT_EQ(StatusOf(Ask("/raid.json", token)), 401);
    EXPECT_EQ(StatusOf(Ask("/raid.json", kRight)), 401);
}

// However many addresses there are to come by.
TEST_F(Attacked, AllWhoComeShareTheDescriptors) {
    const std::array<std::uint16_t, 2> ports = {m_Port, FreePort()};
    for (const std::uint16_t port : ports) {
        m_Listen += ", \"127.0.0.1:" + std::to_string(port) + '"';
    }
    constexpr rlim_t kDescriptors = 128;
    constexpr std::size_t kRoom = kDescriptors - 64 - 2 * (ports.size() + 1);
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    m_InService = [] {
        const rlimit few{kDescriptors, kDescriptors};
        ::setrlimit(RLIMIT_NOFILE, &few);
    };
    Start("small");
    const std::string ask = "GET /healthz HTTP/1.1\r\nHost: localhost\r\n\r\n";
    std::vector<std::unique_ptr<Client>> clients;
    for (std::size_t number = 0; number < 2 * kRoom; ++number) {
        clients.push_back(number % 3 == 0 ? std::make_unique<Client>(Socket())
                                          : std::make_unique<Client>(ports.at(number % 3 - 1)));
        ASSERT_TRUE(clients.back()->IsConnected());
        clients.back()->Send(ask);
    }
    std::vector<bool> isIn(clients.size());
    const auto countIn = [&] {
        for (std::size_t number = 0; number < clients.size(); ++number) {
            isIn[number] = isIn[number] || clients[number]->HasMore();
        }
        return static_cast<std::size_t>(std::count(isIn.begin(), isIn.end(), true));
    };
    ASSERT_TRUE(ComesTrue([&] { return countIn() >= kRoom; }));
    for (std::size_t number = 0; number < clients.size();
         ++number) {  // Others could have been let in meanwhile.
        if (isIn[number]) {
            EXPECT_EQ(StatusOf(clients[number]->ReadAnswer()), 200);
            clients[number]->Send(ask);
            EXPECT_EQ(StatusOf(clients[number]->ReadAnswer()), 200);
        }
    }
    EXPECT_EQ(countIn(), kRoom);
    for (std::size_t number = 0; number < clients.size(); ++number) {
        if (isIn[number]) {
            clients[number].reset();
        }
    }
    for (const auto& each : clients) {
        if (each) {
            EXPECT_EQ(StatusOf(each->ReadAnswer()), 200) << "those who waited";
        }
    }
}

TEST_F(Attacked, MetricsAreForWhoIsNamed) {
    StartWithAccounts("http", "metrics_from = [\"192.0.2.0/24\", \"127.0.0.0/8\"]\n");
    EXPECT_EQ(StatusOf(Ask("/metrics")), 200);
    EXPECT_EQ(StatusOf(Ask("/raid.json")), 401);
    EXPECT_EQ(StatusOf(Ask("/metrics/../raid.json")), 401);
}

TEST_F(Attacked, MetricsAreForNobodyElse) {
    StartWithAccounts("http", "metrics_from = [\"192.0.2.0/24\"]\n");
    EXPECT_EQ(StatusOf(Ask("/metrics")), 401);
}

class Encrypted : public Attacked {
  protected:
    void SetUp() override {
        const std::string lines = RunService({"setup-tls", m_Folder.Path().string()}, "");
        EXPECT_THAT(lines, HasSubstr("tls_key = "));
        StartWithAccounts("https", lines);
    }
    /// What openssl prints, the server's answer to the text among it.
    [[nodiscard]] std::string Speak(const std::string& option, const std::string& text) const {
        const testsupport::Ended ended =
            RunWith("/usr/bin/openssl",
                    {"s_client", "-connect", "127.0.0.1:" + std::to_string(m_Port), option, "-cipher",
                     "ALL:@SECLEVEL=0", "-CAfile", m_Folder / "tls.crt", "-verify_return_error", "-ign_eof"},
                    text);
        return ended.out + ended.err;
    }
};

TEST_F(Encrypted, AreOnlyAskedWithTls) {
    const std::string get = "GET /raid.json HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    for (const char* const version : {"-tls1_2", "-tls1_3"}) {
        EXPECT_THAT(Speak(version, get + kRight + "\r\n"), HasSubstr("HTTP/1.1 200 OK")) << version;
        EXPECT_THAT(Speak(version, get + "\r\n"), HasSubstr("HTTP/1.1 401 ")) << version;
    }
    for (const char* const version : {"-tls1", "-tls1_1"}) {
        const std::string said = Speak(version, get + kRight + "\r\n");
        EXPECT_THAT(said, HasSubstr("CONNECTED")) << version;
        EXPECT_THAT(said, Not(HasSubstr("written 0 bytes"))) << version;
        EXPECT_THAT(said, HasSubstr("Cipher is (NONE)")) << version;
        EXPECT_THAT(said, Not(HasSubstr("HTTP/1.1"))) << version;
    }
    Client plain(m_Port);
    plain.Send("GET /raid.json HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_TRUE(plain.IsClosed());
    EXPECT_THAT(plain.ReadAnswer(), Not(HasSubstr("HTTP/1.1")));
    using std::filesystem::perms;
    for (const char* const file : {"tls.key", "accounts"}) {
        EXPECT_EQ(
            std::filesystem::status(m_Folder / file).permissions() & (perms::group_all | perms::others_all),
            perms::none)
            << file;
    }
}

std::string EnvelopeOf(const std::string& method, const std::string& arguments) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE "
           "ID=\"7\" "
           "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><METHODCALL NAME=\"" +
           method +
           "\"><LOCALCLASSPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"zorbalt\"/>"
           "</LOCALNAMESPACEPATH><CLASSNAME NAME=\"ZORBALT_MngSrvRaid\"/></LOCALCLASSPATH>" +
           arguments + "</METHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

void SendCall(const Client& client, const std::string& method, const std::string& arguments = "") {
    const std::string body = EnvelopeOf(method, arguments);
    client.Send(
        "POST /cimom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/xml; charset=utf-8\r\n"
        "CIMOperation: MethodCall\r\nCIMProtocolVersion: 1.0\r\nCIMMethod: " +
        method + "\r\nCIMObject: root%2Fzorbalt%3AZORBALT_MngSrvRaid\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
}

// The processes that face the network count their calls each from the beginning.
TEST_F(Attacked, NobodyGetsTheAnswerOfACallBeforeTheDoorsWereKilled) {
    const std::string scenario = Changed({});
    Start(scenario);
    testsupport::WriteFile(std::filesystem::path(scenario) / "ctrlinfo_a0.do", "sleep 2\n");
    const pid_t doors = ProcessOfDoors();
    ASSERT_GT(doors, 0);
    const Client first(Socket());
    SendCall(first, "GetInfo");
    ASSERT_TRUE(ComesTrue([&] {
        return testsupport::HasDescendant(m_Service->Process(), [](const testsupport::Process& each) {
            return each.words.find("-ctrlinfo") != std::string::npos;
        });
    }));
    ::kill(doors, SIGKILL);
    ASSERT_TRUE(ComesTrue([&] { return StatusOf(Get("/healthz")) == 200; }));
    Client second(Socket());
    std::string arguments;
    for (const auto& [name, value] : {std::pair("CtrlNo", "0"), {"EnclNo", "252"}, {"PDNo", "1"}}) {
        arguments +=
            std::string("<PARAMVALUE NAME=\"") + name + "\"><VALUE>" + value + "</VALUE></PARAMVALUE>";
    }
    SendCall(second, "GetPDInfo", arguments);
    const std::string answer = second.ReadAnswer();
    EXPECT_THAT(answer, HasSubstr("Physical Drive Information"));
    EXPECT_THAT(answer, Not(HasSubstr("Controller Information"))) << "that of the first call";
}

TEST_F(Attacked, SoManyFollowTheServerAndOthersGetIn) {
    Start("small");
    std::vector<std::unique_ptr<Client>> streams;
    std::string answer = "HTTP/1.1 200 OK";
    while (StatusOf(answer) == 200 && streams.size() < 700) {
        streams.push_back(std::make_unique<Client>(Socket()));
        streams.back()->Send("GET /live HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(streams.back()->ReadUntil("\r\n\r\n"));
        answer = StatusOf(answer) == 200 ? streams.back()->Read() : answer;
    }
    EXPECT_EQ(StatusOf(answer), 503);
    EXPECT_GT(streams.size(), 100U);
    EXPECT_EQ(StatusOf(Get("/raid.json")), 200);
    const std::string events = Get("/redfish/v1/EventService/SSE");
    EXPECT_EQ(StatusOf(events), 503);
    EXPECT_THAT(events, HasSubstr("Retry-After: 1\r\n"));
    EXPECT_THAT(events, HasSubstr("ServiceTemporarilyUnavailable"));
}

/// Clients that ask and ask; an answer that is whole has to be right.
class Crowd final {
  public:
    Crowd(const std::string& socket, const std::string& document) {
        for (std::size_t number = 0; number < kPaths.size(); ++number) {
            m_Threads.emplace_back([this, socket, document, number] {
                while (!m_IsEnding) {
                    Client client(socket);
                    const std::string answer = client.IsConnected() ? client.Get(kPaths.at(number)) : "";
                    const bool isWhole = StatusOf(answer) == 200;
                    isWhole ? ++m_Answers : ++m_Errors;
                    m_Wrong += isWhole && number == 0 && BodyOf(answer) != document ? 1U : 0U;
                }
            });
        }
    }
    ~Crowd() {
        m_IsEnding = true;
        for (std::thread& each : m_Threads) {
            each.join();
        }
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    [[nodiscard]] unsigned Answers() const { return m_Answers; }
    [[nodiscard]] unsigned Wrong() const { return m_Wrong; }

  private:
    static constexpr std::array<const char*, 4> kPaths = {"/raid.xml", "/", "/redfish/v1/Systems/1",
                                                          "/metrics"};
    std::atomic<bool> m_IsEnding = false;
    std::atomic<unsigned> m_Answers = 0, m_Errors = 0, m_Wrong = 0;
    std::vector<std::thread> m_Threads;
};

TEST_F(Attacked, KilledUnderLoadTheyAnswerAgainAndLeaveNothing) {
    constexpr unsigned kSeed = 17;
    std::cout << "seed " << kSeed << std::endl;
    std::mt19937 chance(kSeed);
    const testsupport::TemporaryDirectory temporary;
    m_Environment = temporary.Environment();
    Start("small");
    {
        Crowd crowd(Socket(), BodyOf(Get("/raid.xml")));
        for (int time = 0; time < 6; ++time) {
            SCOPED_TRACE(time);
            const unsigned until = crowd.Answers() + static_cast<unsigned>(chance() % 200);
            ASSERT_TRUE(ComesTrue([&] { return crowd.Answers() >= until; }));
            const pid_t doors = ProcessOfDoors();
            ASSERT_GT(doors, 0);
            const bool isService = chance() % 2 == 0;
            ::kill(isService ? m_Service->Process() : doors, SIGKILL);
            if (isService) {
                (void)m_Service->Wait();
                EXPECT_TRUE(ComesTrue([&] { return HasEnded(doors); })) << "the doors are closed, too";
                Begin("small");  // As the system's manager does.
            }
            EXPECT_TRUE(ComesTrue([&] {
                const pid_t now = ProcessOfDoors();
                return now > 0 && now != doors && StatusOf(Get("/raid.xml")) == 200;
            }));
        }
        EXPECT_EQ(crowd.Wrong(), 0U);
    }
    const pid_t doors = ProcessOfDoors();
    ASSERT_GT(doors, 0);
    ::kill(m_Service->Process(), SIGTERM);
    const testsupport::Ended ended = m_Service->Wait();
    m_Service.reset();
    EXPECT_EQ(ended.ExitStatus(), 0) << ended.err;
    EXPECT_TRUE(HasEnded(doors));
    EXPECT_FALSE(std::filesystem::exists(Socket()));
    EXPECT_TRUE(ComesTrue([&] { return temporary.Names().empty(); }));
}

}  // namespace
}  // namespace doors::test
