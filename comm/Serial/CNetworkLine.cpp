/*
 * Connects to a remote serial port over TCP, optionally wrapped in TLS and RFC 2217, through
 * gensio. The connection is bridged to one end of a local Unix socket pair, and Open hands the
 * other end to the caller as localFd. A service thread runs gensio's event loop, and its callbacks
 * move bytes between the socket and the connection under Impl's mutex, pausing a direction
 * whenever its receiver cannot take more. Open builds the stack, awaits the connection, checks the
 * certificate's host and then installs the socket handlers; Close tears everything down through
 * Impl's destructor.
 */
#include "comm/Serial/CNetworkLine.h"

#include "comm/Serial/CNetworkLibraries.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A server that does not answer must not hold the window longer than this.
constexpr auto kConnectTimeout = std::chrono::seconds(5);
// A serial setting unanswered within kControlTimeout fails with ERROR_TIMEOUT. A close unanswered
// within kCloseTimeout is abandoned, and the connection is freed anyway.
constexpr auto kControlTimeout = std::chrono::seconds(3);
constexpr auto kCloseTimeout = std::chrono::seconds(3);
// How long the service thread sleeps when nothing happens; a stop wakes it sooner.
constexpr gensio_time kServicePeriod{0, 100'000'000};
// The most bytes taken from the console per readable event; the next chunk is read only after this
// one is fully handed to gensio.
constexpr std::size_t kChunk = 1024;
// Size of the buffer for the server's certificate as PEM. A certificate that fills it completely
// is treated as unreadable.
constexpr std::size_t kCertBufferSize = 64 * 1024;
// The bundle file is used when it is readable; otherwise the directory serves as the trust store.
const char* const kSystemTrustFile = "/etc/ssl/certs/ca-certificates.crt";
const char* const kSystemTrustDirectory = "/etc/ssl/certs/";

// gensio wakes a thread that waits for it with this signal; left at its default it would end
// the process. Set once, and only where nobody else handles it.
void IgnoreWakeSignal() {
    // Leaves the signal alone when its disposition is anything but the default, including when it
    // is ignored. The installed handler does nothing, but having one keeps the signal from ending
    // the process, and SA_RESTART resumes interrupted system calls.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(GENSIO_DEF_WAKE_SIG, nullptr, &current) != 0 ||
            current.sa_handler != SIG_DFL)
            return;
        struct sigaction wake {};
        wake.sa_handler = [](int) {};
        wake.sa_flags = SA_RESTART;
        sigemptyset(&wake.sa_mask);
        ::sigaction(GENSIO_DEF_WAKE_SIG, &wake, nullptr);
    });
}

// Every path here starts at an Open that has loaded the libraries.
const CNetworkLibraries& Net() {
    std::string unused;
    return *CNetworkLibraries::Get(unused);
}

std::string ErrorText(int err) { return Net().gensio_err_to_str(err); }

std::string Where(const NetworkPortName& name) {
    // A colon marks an IPv6 literal, which is bracketed so the port separator stays readable:
    // "::1" with port 2217 gives "[::1]:2217", and "host" with port 23 gives "host:23".
    const bool v6 = name.host.find(':') != std::string::npos;
    return (v6 ? "[" + name.host + "]" : name.host) + ":" + std::to_string(name.port);
}

std::string TrustStore(const NetworkPortName& name) {
    if (!name.caFile.empty())
        return name.caFile;
    return access(kSystemTrustFile, R_OK) == 0 ? kSystemTrustFile : kSystemTrustDirectory;
}

// Builds the stack from the inside out: tcp, then ssl around it, then telnet around that. Host h,
// port 4000, verified TLS with RFC 2217, no caFile and a readable system file give
// "telnet(rfc2217),ssl(CA=/etc/ssl/certs/ca-certificates.crt),tcp(nodelay),h,4000".
std::string GensioStack(const NetworkPortName& name) {
    // Frames are a few dozen bytes written in pieces: no waiting to fill a segment.
    std::string stack = "tcp(nodelay)," + name.host + "," + std::to_string(name.port);
    if (name.IsTls()) {
        // allow-authfail only where the operator turned the check off for this one port.
        stack = name.unverified ? "ssl(allow-authfail)," + stack
                                : "ssl(CA=" + TrustStore(name) + ")," + stack;
    }
    if (name.IsRfc2217())
        stack = "telnet(rfc2217)," + stack;
    return stack;
}

// The result of one asynchronous gensio call, handed from the service thread to the caller.
// Shared, so that a reply arriving after the caller gave up writes to live memory.
struct Reply {
    // The exchange lets only the first result through; a second set_value on the promise would
    // throw.
    std::promise<int> promise;
    std::atomic<bool> done{false};
    void Set(int err) {
        if (!done.exchange(true))
            promise.set_value(err);
    }
};
using ReplyPtr = std::shared_ptr<Reply>;

// Returns the gensio error, or nothing when the time ran out.
std::optional<int> Await(const ReplyPtr& reply, std::chrono::milliseconds timeout) {
    // A promise hands out its future only once, so a second Await on the same Reply would throw.
    auto future = reply->promise.get_future();
    if (future.wait_for(timeout) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

// Hold puts a heap copy of the shared pointer into gensio's callback data, keeping the Reply alive
// however late the callback runs. Release takes it back, sets the result and deletes the copy.
// Each Hold needs exactly one Release: from the callback, or from the caller when the call fails
// at once.
void* Hold(const ReplyPtr& reply) { return new ReplyPtr(reply); }
void Release(void* data, int err) {
    std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(data));
    (*reply)->Set(err);
}

// Any colon counts as IPv6, and text made only of digits and dots counts as IPv4. Either way the
// certificate is matched by IP address rather than by host name.
bool IsIpAddress(const std::string& host) {
    return host.find(':') != std::string::npos ||
           host.find_first_not_of("0123456789.") == std::string::npos;
}

// X509_NAME_oneline writes at most 255 characters plus the terminator into the buffer.
std::string CertificateSubject(X509* cert) {
    std::array<char, 256> buffer{};
    Net().X509_NAME_oneline(Net().X509_get_subject_name(cert), buffer.data(), buffer.size());
    return buffer.data();
}

} // namespace

// Owns every resource of one connection. Its destructor runs Shut, which is the whole close
// sequence.
struct CNetworkLine::Impl {
    gensio_os_funcs* os = nullptr;
    gensio* io = nullptr;
    gensio_iod* iod = nullptr;
    gensio_runner* waker = nullptr;
    std::thread service;
    std::atomic<bool> stopping{false};
    int bridgeFd = -1;
    NetworkPortName name;

    std::mutex mutex; // the fields below: the service thread against Open, Close and readers
    bool bridging = false;
    std::string lost;
    std::string certProblem;
    std::vector<unsigned char> upPending; // from the console, not yet taken by gensio
    // How much of upPending gensio has already taken; it is nonzero only while a write is partial.
    std::size_t upOffset = 0;

    ~Impl() { Shut(); }

    // Each round services gensio for up to kServicePeriod, then checks stopping again.
    void StartService() {
        stopping = false;
        service = std::thread([this] {
            while (!stopping) {
                gensio_time period = kServicePeriod;
                Net().gensio_os_funcs_service(os, &period);
            }
        });
    }

    // stopping is set before the wake-up, so the woken loop sees it and ends. The empty runner
    // interrupts the service call instead of letting it sleep out its period. After the join, no
    // callback runs on that thread.
    void StopService() {
        if (!service.joinable())
            return;
        stopping = true;
        Net().gensio_os_funcs_run(os, waker);
        service.join();
    }

    // Service thread, mutex held: the connection is gone; the console sees its end hang up.
    void MarkLost(const std::string& why) {
        // Only the first loss is recorded. Both directions are stopped on both sides, and shutting
        // down the bridge socket makes the console end read end-of-file. The descriptor itself
        // stays open until Shut.
        if (!bridging)
            return;
        bridging = false;
        lost = why;
        os->set_read_handler(iod, false);
        os->set_write_handler(iod, false);
        Net().gensio_set_read_callback_enable(io, false);
        Net().gensio_set_write_callback_enable(io, false);
        ::shutdown(bridgeFd, SHUT_RDWR);
    }

    // Service thread, mutex held: hands what the console wrote to gensio.
    void FlushUp() {
        // Writes until gensio has taken all of it, or until it takes nothing. In that case console
        // reading pauses and GENSIO_EVENT_WRITE_READY will call FlushUp again. Once everything is
        // taken, the buffer resets, the write callback is turned off and console reading resumes.
        // A write error marks the connection lost.
        while (upOffset < upPending.size()) {
            gensiods count = 0;
            const int err = Net().gensio_write(io, &count, upPending.data() + upOffset,
                                               upPending.size() - upOffset, nullptr);
            if (err != 0) {
                MarkLost(ErrorText(err));
                return;
            }
            if (count == 0) {
                os->set_read_handler(iod, false);
                Net().gensio_set_write_callback_enable(io, true);
                return;
            }
            upOffset += count;
        }
        upPending.clear();
        upOffset = 0;
        Net().gensio_set_write_callback_enable(io, false);
        os->set_read_handler(iod, true);
    }

    // Reads only when the previous chunk has been fully passed on, which throttles the console to
    // gensio's pace. A failed recv such as EAGAIN is ignored, and 0 means the console closed its
    // end, so watching stops.
    static void OnLocalReadable(gensio_iod*, void* data) {
        auto* self = static_cast<Impl*>(data);
        std::lock_guard lock(self->mutex);
        if (!self->bridging || !self->upPending.empty())
            return;
        std::array<unsigned char, kChunk> buffer{};
        const ssize_t n = ::recv(self->bridgeFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n <= 0) {
            // The console closed its end: nothing more to send until Close.
            if (n == 0)
                self->os->set_read_handler(self->iod, false);
            return;
        }
        self->upPending.assign(buffer.begin(), buffer.begin() + n);
        self->upOffset = 0;
        self->FlushUp();
    }

    // Runs once the console has drained after OnEvent found it behind: watching stops and gensio
    // reads resume, delivering the rest.
    static void OnLocalWritable(gensio_iod*, void* data) {
        auto* self = static_cast<Impl*>(data);
        std::lock_guard lock(self->mutex);
        if (!self->bridging)
            return;
        self->os->set_write_handler(self->iod, false);
        Net().gensio_set_read_callback_enable(self->io, true);
    }

    // Completion of clear_fd_handlers; it tells Shut that no socket callback will run again.
    static void OnCleared(gensio_iod*, void* data) { static_cast<Impl*>(data)->clearedReply->Set(0); }

    static int OnEvent(gensio*, void* data, int event, int err, unsigned char* buf,
                       gensiods* buflen, const char* const*) {
        auto* self = static_cast<Impl*>(data);
        std::lock_guard lock(self->mutex);
        switch (event) {
        // A read error marks the connection lost; GE_REMCLOSE gets a plain message instead of
        // gensio's text.
        case GENSIO_EVENT_READ: {
            if (err != 0) {
                self->MarkLost(err == GE_REMCLOSE ? "the server closed the connection"
                                                  : ErrorText(err));
                return 0;
            }
            // When not bridging, the data is reported as not taken.
            if (!self->bridging) {
                *buflen = 0;
                return 0;
            }
            const ssize_t n =
                ::send(self->bridgeFd, buf, *buflen, MSG_DONTWAIT | MSG_NOSIGNAL);
            const gensiods taken = n > 0 ? static_cast<gensiods>(n) : 0;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                *buflen = 0;
                return 0; // the console closed its end
            }
            if (taken < *buflen) {
                // The console is behind: wait until it has read, then take the rest.
                Net().gensio_set_read_callback_enable(self->io, false);
                self->os->set_write_handler(self->iod, true);
            }
            *buflen = taken;
            return 0;
        }
        case GENSIO_EVENT_WRITE_READY:
            if (self->bridging)
                self->FlushUp();
            return 0;
        // Keeps gensio's verification failure text for Open's message. Returning GE_NOTSUP leaves
        // the outcome to gensio's own check.
        case GENSIO_EVENT_POSTCERT_VERIFY:
            if (err != 0 && buf)
                self->certProblem = reinterpret_cast<const char*>(buf);
            return GE_NOTSUP;
        default:
            return GE_NOTSUP;
        }
    }

    // Fetches the peer certificate as PEM through gensio_control, searching depth-first so it
    // reaches the ssl layer below telnet, and parses it with OpenSSL. It matches an IP literal
    // with X509_check_ip_asc and a name with X509_check_host, where 1 means a match. The
    // unique_ptrs free the BIO and the certificate on every return.
    LONG CheckCertificateHost(std::string& why) {
        std::vector<char> pem(kCertBufferSize);
        gensiods length = pem.size();
        const int err = Net().gensio_control(io, GENSIO_CONTROL_DEPTH_FIRST, GENSIO_CONTROL_GET,
                                             GENSIO_CONTROL_CERT, pem.data(), &length);
        // A length that reaches the buffer size may be cut off, so it is refused like a missing
        // certificate.
        if (err != 0 || length == 0 || length >= pem.size()) {
            why = Where(name) + ": the server's certificate could not be read";
            return ERROR_ACCESS_DENIED;
        }
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(
            Net().BIO_new_mem_buf(pem.data(), static_cast<int>(length)), Net().BIO_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(
            bio ? Net().PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr,
            Net().X509_free);
        if (!cert) {
            why = Where(name) + ": the server's certificate could not be read";
            return ERROR_ACCESS_DENIED;
        }
        const bool matches = IsIpAddress(name.host)
                                 ? Net().X509_check_ip_asc(cert.get(), name.host.c_str(), 0) == 1
                                 : Net().X509_check_host(cert.get(), name.host.c_str(),
                                                         name.host.size(), 0, nullptr) == 1;
        if (!matches) {
            why = Where(name) + ": certificate refused: it is not for " + name.host + " (" +
                  CertificateSubject(cert.get()) + ")";
            return ERROR_ACCESS_DENIED;
        }
        return ERROR_SUCCESS;
    }

    // Closes asynchronously and waits up to kCloseTimeout. When gensio_close fails at once no
    // callback will come, so the hold is released here. gensio_free runs in either case.
    void CloseConnection() {
        if (!io)
            return;
        auto reply = std::make_shared<Reply>();
        void* held = Hold(reply);
        if (Net().gensio_close(io, [](gensio*, void* d) { Release(d, 0); }, held) == 0)
            Await(reply, kCloseTimeout);
        else
            Release(held, 0);
        Net().gensio_free(io);
        io = nullptr;
    }

    // Bridging stops first, under the lock, so callbacks still in flight do nothing. Then the
    // handlers are cleared and awaited, the connection is closed, and the service thread is
    // stopped before the iod, socket, runner and os it uses are freed. Each step checks what
    // exists, so a half-built Impl from a failed Open is torn down too.
    void Shut() {
        if (!os)
            return;
        if (handlersSet) {
            {
                std::lock_guard lock(mutex);
                bridging = false;
            }
            os->clear_fd_handlers(iod);
            Await(clearedReply, kCloseTimeout);
        }
        CloseConnection();
        StopService();
        if (iod)
            os->release_iod(iod);
        iod = nullptr;
        if (bridgeFd >= 0)
            ::close(bridgeFd);
        bridgeFd = -1;
        if (waker)
            Net().gensio_os_funcs_free_runner(os, waker);
        waker = nullptr;
        Net().gensio_os_funcs_free(os);
        os = nullptr;
    }

    // Created with Impl, so OnCleared always has a target. handlersSet tells Shut whether there is
    // a clear to wait for.
    ReplyPtr clearedReply = std::make_shared<Reply>();
    bool handlersSet = false;
};

CNetworkLine::CNetworkLine() = default;
CNetworkLine::~CNetworkLine() { Close(); }

// A lost connection still counts as open until Close; LostReason then says why.
bool CNetworkLine::IsOpen() const { return m_pImpl != nullptr; }

// Empty while the connection is alive; after a loss it holds the text MarkLost recorded.
std::string CNetworkLine::LostReason() const {
    if (!m_pImpl)
        return {};
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->lost;
}

// Destroying Impl runs Shut, and IsOpen becomes false.
void CNetworkLine::Close() { m_pImpl.reset(); }

// Each failure returns with impl still local, so its destructor runs Shut on whatever was built.
// pair[1] belongs to Impl as bridgeFd, and pair[0] is closed by closeLocal on each failure after
// the socket pair exists.
LONG CNetworkLine::Open(const NetworkPortName& name, int& localFd, std::string& why) {
    localFd = -1;
    if (m_pImpl) {
        why = "already connected";
        return ERROR_ALREADY_INITIALIZED;
    }
    const std::string where = Where(name);
    // The libraries are loaded here at the latest, so later Net() calls find them.
    if (std::string missing; !CNetworkLibraries::Get(missing)) {
        why = where + ": " + missing;
        return ERROR_FILE_NOT_FOUND;
    }
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    // Must precede allocating gensio's OS layer, which is given that same wake signal.
    IgnoreWakeSignal();
    int err = Net().gensio_unix_funcs_alloc(nullptr, GENSIO_DEF_WAKE_SIG, &impl->os);
    if (err != 0) {
        why = where + ": " + ErrorText(err);
        return ERROR_GEN_FAILURE;
    }
    // The runner does nothing; it exists so StopService can wake the service loop.
    impl->waker =
        Net().gensio_os_funcs_alloc_runner(impl->os, [](gensio_runner*, void*) {}, nullptr);
    std::array<int, 2> pair{-1, -1};
    if (!impl->waker ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair.data()) != 0) {
        why = where + ": out of resources";
        return ERROR_GEN_FAILURE;
    }
    impl->bridgeFd = pair[1];
    const auto closeLocal = [&] { ::close(pair[0]); };
    // Started before the connection is opened, because the open callback arrives on the service
    // thread.
    impl->StartService();

    err = Net().str_to_gensio(GensioStack(name).c_str(), impl->os, &Impl::OnEvent, impl.get(),
                              &impl->io);
    if (err != 0) {
        closeLocal();
        why = where + ": " + ErrorText(err);
        return err == GE_NOTFOUND ? ERROR_FILE_NOT_FOUND : ERROR_GEN_FAILURE;
    }
    auto opened = std::make_shared<Reply>();
    void* held = Hold(opened);
    // Normally the callback releases the hold; a synchronous failure releases it here instead.
    err = Net().gensio_open(impl->io, [](gensio*, int e, void* d) { Release(d, e); }, held);
    if (err != 0) {
        Release(held, err);
        closeLocal();
        why = where + ": " + ErrorText(err);
        return ERROR_GEN_FAILURE;
    }
    // After a timeout the callback may still come; the shared Reply keeps that late write on live
    // memory.
    const auto result = Await(opened, kConnectTimeout);
    if (!result || *result != 0) {
        closeLocal();
        // certProblem is written by the service thread, so it is read under the lock.
        std::lock_guard lock(impl->mutex);
        if (!result)
            why = where + ": no answer within " + std::to_string(kConnectTimeout.count()) + " s";
        else if (name.IsTls() && !impl->certProblem.empty())
            why = where + ": certificate refused: " + impl->certProblem;
        else if (name.IsTls() && (*result == GE_CERTINVALID || *result == GE_CERTNOTFOUND ||
                                  *result == GE_CERTEXPIRED || *result == GE_CERTREVOKED ||
                                  *result == GE_NOCERT || *result == GE_AUTHREJECT))
            why = where + ": certificate refused: " + ErrorText(*result) +
                  " (not signed by an authority in " + TrustStore(name) + ")";
        else
            why = where + ": " + ErrorText(*result);
        // Any error answer maps to ERROR_FILE_NOT_FOUND, and no answer maps to ERROR_TIMEOUT.
        return result ? ERROR_FILE_NOT_FOUND : ERROR_TIMEOUT;
    }
    // gensio has checked the signing authority; the host name is checked here, unless the port is
    // marked unverified.
    if (name.IsTls() && !name.unverified) {
        if (const LONG check = impl->CheckCertificateHost(why); check != ERROR_SUCCESS) {
            closeLocal();
            return check;
        }
    }
    err = impl->os->add_iod(impl->os, GENSIO_IOD_SOCKET, impl->bridgeFd, &impl->iod);
    if (err == 0)
        err = impl->os->set_fd_handlers(impl->iod, impl.get(), &Impl::OnLocalReadable,
                                        &Impl::OnLocalWritable, nullptr, &Impl::OnCleared);
    // Set only on success, so Shut waits for a clear only when there is one to wait for.
    impl->handlersSet = err == 0;
    if (err != 0) {
        closeLocal();
        why = where + ": " + ErrorText(err);
        return ERROR_GEN_FAILURE;
    }
    {
        // Enabled under the lock, so the first callbacks already see bridging set.
        std::lock_guard lock(impl->mutex);
        impl->bridging = true;
        impl->os->set_read_handler(impl->iod, true);
        Net().gensio_set_read_callback_enable(impl->io, true);
    }
    // The caller receives the socket only once everything has succeeded.
    localFd = pair[0];
    m_pImpl = std::move(impl);
    return ERROR_SUCCESS;
}

namespace {

// One sergensio setter, the value to send and the name used in error messages.
struct SerialSetting {
    const char* what;
    int (*set)(sergensio*, unsigned, sergensio_done, void*);
    unsigned value;
};

} // namespace

// Sends the settings one at a time, waiting up to kControlTimeout for each answer before the next.
// The first failure stops the loop, with the failing setting's name in why.
static LONG ApplySettings(gensio* io, const std::string& where, const SerialSetting* settings,
                          std::size_t count, std::string& why) {
    sergensio* sio = Net().gensio_to_sergensio(io);
    if (!sio) {
        why = where + ": the server does not take serial settings";
        return ERROR_GEN_FAILURE;
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto reply = std::make_shared<Reply>();
        void* held = Hold(reply);
        const int err = settings[i].set(
            sio, settings[i].value,
            [](sergensio*, int e, unsigned, void* d) { Release(d, e); }, held);
        // A synchronous error means no callback will come, so the hold is released here and that
        // error is taken as the result.
        if (err != 0)
            Release(held, err);
        const auto result = err != 0 ? std::optional<int>(err) : Await(reply, kControlTimeout);
        if (!result || *result != 0) {
            why = where + ": setting the " + settings[i].what + " failed: " +
                  (result ? ErrorText(*result) : "no answer");
            return result ? ERROR_GEN_FAILURE : ERROR_TIMEOUT;
        }
    }
    return ERROR_SUCCESS;
}

LONG CNetworkLine::SetLine(int baud, int dataBits, int parity, int stopBits, std::string& why) {
    if (!m_pImpl) {
        why = "not connected";
        return ERROR_INVALID_HANDLE;
    }
    // A line without RFC 2217 has nothing to set and succeeds.
    if (!m_pImpl->name.IsRfc2217())
        return ERROR_SUCCESS;
    // Our parity and stop-bit codes (none, odd, even, mark, space; 1, 1.5, 2) in RFC 2217's.
    constexpr std::array<unsigned, 3> kStopBits{1, 3, 2};
    const CNetworkLibraries& net = Net();
    // Parity is added as an offset to SERGENSIO_PARITY_NONE. Stop-bit codes 0, 1 and 2 index
    // kStopBits, giving 1, 3 and 2; .at throws for any other code.
    const std::array<SerialSetting, 4> settings{{
        {"baud rate", net.sergensio_baud, static_cast<unsigned>(baud)},
        {"data bits", net.sergensio_datasize, static_cast<unsigned>(dataBits)},
        {"parity", net.sergensio_parity, static_cast<unsigned>(parity) + SERGENSIO_PARITY_NONE},
        {"stop bits", net.sergensio_stopbits, kStopBits.at(static_cast<std::size_t>(stopBits))},
    }};
    return ApplySettings(m_pImpl->io, Where(m_pImpl->name), settings.data(), settings.size(),
                         why);
}

LONG CNetworkLine::SetNoHandshake(std::string& why) {
    if (!m_pImpl) {
        why = "not connected";
        return ERROR_INVALID_HANDLE;
    }
    if (!m_pImpl->name.IsRfc2217())
        return ERROR_SUCCESS;
    const std::array<SerialSetting, 1> settings{{
        {"flow control", Net().sergensio_flowcontrol, SERGENSIO_FLOWCONTROL_NONE},
    }};
    // Flow control is sent and awaited first. DTR and RTS are turned off only after it succeeds,
    // and with null callbacks nothing waits for their answer.
    const LONG result = ApplySettings(m_pImpl->io, Where(m_pImpl->name), settings.data(),
                                      settings.size(), why);
    // Asked for without waiting: a line without modem lines (a pseudo-terminal, some
    // adapters) leaves the server nothing to answer, as a local port reports no error there.
    if (sergensio* sio = Net().gensio_to_sergensio(m_pImpl->io); sio && result == ERROR_SUCCESS) {
        Net().sergensio_dtr(sio, SERGENSIO_DTR_OFF, nullptr, nullptr);
        Net().sergensio_rts(sio, SERGENSIO_RTS_OFF, nullptr, nullptr);
    }
    return result;
}
