// The console's line code and dspctl against the dspsim program behind a real ser2net on
// localhost: raw TCP, RFC 2217 and TLS, as a line in another room is reached.
#include "DspctlRunner.h"
#include "Ser2netServer.h"
#include "SimClient.h"

#include "comm/Serial/CSerial.h"
#include "model/CAudio_Data.h"
#include "model/ProgramFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using dspctltest::DspctlProcess;
using dspctltest::RunDspctl;
using dspctltest::RunResult;

constexpr int kFast = 3;

class NetworkLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strSer2net = nettest::FindProgram("ser2net");
        if (m_strSer2net.empty())
            GTEST_SKIP() << "ser2net is not installed (apt-get install ser2net)";
        ASSERT_TRUE(simtest::StartSim(m_dir, {}, m_sim, m_strLocal));
    }

    void Serve(const std::vector<nettest::Ser2net::Accepter>& accepters) {
        m_server = std::make_unique<nettest::Ser2net>(m_strSer2net, m_dir.Path(), m_strLocal,
                                                      accepters);
        ASSERT_TRUE(m_server->Ready()) << simtest::ReadText(m_dir.Path() / "ser2net.log");
    }

    // ser2net serves one client at a time on the line: each connection waits until the last one
    // has let go of it.
    bool LineFree() const {
        return m_server->WaitUntilLineClosed(m_strLocal, std::chrono::seconds(30));
    }

    std::filesystem::path Registry() const { return m_dir.Path() / "registry"; }
    std::string File(const std::string& name) const { return (m_dir.Path() / name).string(); }

    RunResult OnLine(const std::string& port, const std::string& command,
                     std::vector<std::string> rest) {
        std::vector<std::string> args = {command, "--port", port, "--id", "1"};
        args.insert(args.end(), rest.begin(), rest.end());
        return RunDspctl(args, kFast, Registry().string());
    }

    std::string Show(const std::string& file) {
        const RunResult r = RunDspctl({"show", file}, 1, Registry().string());
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }

    simtest::TempDir m_dir;
    std::string m_strSer2net;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_strLocal;
    std::unique_ptr<nettest::Ser2net> m_server;
};

std::unique_ptr<CAudio_Data> EditedProgram(const std::string& name) {
    auto p = std::make_unique<CAudio_Data>();
    p->SetName(name);
    p->GetIn(1).SetDelay(123);
    p->GetIn(1).GetBand(2).SetFreqIndex(140);
    p->GetOut(2).SetGain(97);
    p->GetOut(2).SetRoute(5);
    p->GetOut(2).GetHighPass().SetFreqIndex(60);
    return p;
}

// A live edit and a store over the network, read back over the network and over the local
// port: the simulator holds the same, and both reads give the same file.
TEST_F(NetworkLineTest, EditStoreAndReadThroughTcpAndRfc2217MatchTheLocalPort) {
    const int tcpPort = nettest::FreePort();
    const int telnetPort = nettest::FreePort();
    ASSERT_NO_FATAL_FAILURE(Serve({{"tcp", tcpPort}, {"telnet(rfc2217),tcp", telnetPort}}));
    const std::string ports[] = {"tcp://127.0.0.1:" + std::to_string(tcpPort),
                                 "rfc2217://127.0.0.1:" + std::to_string(telnetPort)};
    int n = 0;
    for (const std::string& port : ports) {
        SCOPED_TRACE(port);
        const std::string name = "Net " + std::to_string(++n);
        const std::string edited = File("edited" + std::to_string(n) + ".dia");
        ASSERT_TRUE(SaveProgramFile(edited, *EditedProgram(name)));

        ASSERT_TRUE(LineFree());
        RunResult r = OnLine(port, "write", {edited});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_TRUE(LineFree());
        r = OnLine(port, "store", {"--slot", std::to_string(n), "--name", name, edited});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string overNet = File("net" + std::to_string(n) + ".dia");
        ASSERT_TRUE(LineFree());
        r = OnLine(port, "read", {"-o", overNet});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("on " + port + " saved"), std::string::npos) << r.err;

        const std::string overLocal = File("local" + std::to_string(n) + ".dia");
        ASSERT_TRUE(LineFree());
        r = OnLine(m_strLocal, "read", {"-o", overLocal});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Show(overNet), Show(overLocal));
        EXPECT_EQ(Show(overNet), Show(edited));
        r = OnLine(m_strLocal, "slots", {});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(std::to_string(n) + "\t" + name), std::string::npos) << r.out;
    }
}

// TLS: the certificate is checked against what the operator names and the host typed.
TEST_F(NetworkLineTest, TlsCertificatesAreCheckedAndRefusalsSayWhy) {
    const std::string openssl = nettest::FindProgram("openssl");
    if (openssl.empty())
        GTEST_SKIP() << "openssl is not installed (apt-get install openssl)";
    const auto& dir = m_dir.Path();
    ASSERT_TRUE(nettest::MakeCertificate(openssl, dir, "right", "127.0.0.1", true));
    ASSERT_TRUE(nettest::MakeCertificate(openssl, dir, "wrong", "other.example", false));
    const int rightPort = nettest::FreePort();
    const int wrongPort = nettest::FreePort();
    const auto ssl = [&](const std::string& base) {
        return "ssl(key=" + (dir / (base + ".key")).string() +
               ",cert=" + (dir / (base + ".crt")).string() + ")";
    };
    ASSERT_NO_FATAL_FAILURE(Serve({{"telnet(rfc2217)," + ssl("right") + ",tcp", rightPort},
                                   {ssl("wrong") + ",tcp", wrongPort}}));
    const std::string right = "127.0.0.1:" + std::to_string(rightPort);
    const std::string wrong = "127.0.0.1:" + std::to_string(wrongPort);

    struct Row {
        std::string port;
        const char* refusal; // nullptr: accepted
    };
    const Row rows[] = {
        {"rfc2217+tls://" + right + "?ca=" + (dir / "right.crt").string(), nullptr},
        {"rfc2217+tls://" + right, "certificate refused"},
        {"rfc2217+tls://" + right + "?ca=" + (dir / "wrong.crt").string(), "certificate refused"},
        {"tls://" + wrong + "?ca=" + (dir / "wrong.crt").string(), "it is not for 127.0.0.1"},
        {"tls://" + wrong + "?verify=off", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        ASSERT_TRUE(LineFree());
        CSerial port;
        const LONG opened = port.Open(row.port);
        if (!row.refusal) {
            ASSERT_EQ(opened, ERROR_SUCCESS) << port.GetLastErrorText();
            EXPECT_EQ(port.Setup(), ERROR_SUCCESS) << port.GetLastErrorText();
            EXPECT_EQ(port.SetupHandshaking(CSerial::EHandshakeOff), ERROR_SUCCESS)
                << port.GetLastErrorText();
            port.Close();
            continue;
        }
        EXPECT_NE(opened, ERROR_SUCCESS);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.GetLastErrorText().find(row.refusal), std::string::npos)
            << port.GetLastErrorText();
    }
    // A read through the verified TLS line gives what the local port gives.
    const std::string overTls = File("tls.dia");
    ASSERT_TRUE(LineFree());
    RunResult r = OnLine("rfc2217+tls://" + right + "?ca=" + (dir / "right.crt").string(), "read",
                         {"-o", overTls});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string overLocal = File("local.dia");
    ASSERT_TRUE(LineFree());
    r = OnLine(m_strLocal, "read", {"-o", overLocal});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Show(overTls), Show(overLocal));
}

// The server killed in the middle of a read: the transfer ends as a pulled adapter ends it
// (the line went away, not a retry limit), the file is not written, and the port is free.
TEST_F(NetworkLineTest, ServerKilledMidTransferEndsTheSessionAtOnce) {
    const int telnetPort = nettest::FreePort();
    ASSERT_NO_FATAL_FAILURE(Serve({{"telnet(rfc2217),tcp", telnetPort}}));
    const std::string port = "rfc2217://127.0.0.1:" + std::to_string(telnetPort);
    const std::string out = File("cut.dia");
    DspctlProcess read({"read", "--port", port, "--id", "1", "-o", out}, 1, Registry().string());
    ASSERT_TRUE(read.WaitForError("read: 9/42", std::chrono::seconds(60)));
    m_server->Kill();
    const RunResult r = read.Wait(std::chrono::seconds(60));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the line to device 1 on " + port + " went away"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // Opening it again is refused with the host named, without hanging.
    CSerial again;
    EXPECT_NE(again.Open(port), ERROR_SUCCESS);
    EXPECT_NE(again.GetLastErrorText().find("127.0.0.1:" + std::to_string(telnetPort)),
              std::string::npos)
        << again.GetLastErrorText();
}

} // namespace
