/*
 * Declares, as an X-macro list, the gensio and OpenSSL entry points that network lines use.
 * CNetworkLibraries expands that list into one function-pointer member per name, and Load expands
 * it into one lookup per name. Callers go through these pointers instead of linking the libraries.
 * Adding a function means adding one X line; both the member and its lookup follow from it.
 */
#pragma once

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>
#include <gensio/gensio_unix.h>
#include <gensio/sergensio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <string>

// The functions of gensio and OpenSSL that network lines call. The libraries are opened at the
// first network port, not at start-up: loading them and their dozen dependencies cost every
// start a few milliseconds and 2 MB, while most sessions use local ports only.
#define DSP_NETWORK_FUNCTIONS(X)                                                                   \
    X(gensio_err_to_str)                                                                           \
    X(gensio_os_funcs_service)                                                                     \
    X(gensio_os_funcs_run)                                                                         \
    X(gensio_os_funcs_alloc_runner)                                                                \
    X(gensio_os_funcs_free_runner)                                                                 \
    X(gensio_os_funcs_free)                                                                        \
    X(gensio_unix_funcs_alloc)                                                                     \
    X(str_to_gensio)                                                                               \
    X(gensio_open)                                                                                 \
    X(gensio_close)                                                                                \
    X(gensio_free)                                                                                 \
    X(gensio_write)                                                                                \
    X(gensio_control)                                                                              \
    X(gensio_set_read_callback_enable)                                                             \
    X(gensio_set_write_callback_enable)                                                            \
    X(gensio_to_sergensio)                                                                         \
    X(sergensio_baud)                                                                              \
    X(sergensio_datasize)                                                                          \
    X(sergensio_parity)                                                                            \
    X(sergensio_stopbits)                                                                          \
    X(sergensio_flowcontrol)                                                                       \
    X(sergensio_dtr)                                                                               \
    X(sergensio_rts)                                                                               \
    X(BIO_new_mem_buf)                                                                             \
    X(BIO_free)                                                                                    \
    X(PEM_read_bio_X509)                                                                           \
    X(X509_free)                                                                                   \
    X(X509_check_host)                                                                             \
    X(X509_check_ip_asc)                                                                           \
    X(X509_get_subject_name)                                                                       \
    X(X509_NAME_oneline)

// The constructor is private, so only Get creates the object; it keeps a single static instance
// for the whole process.
class CNetworkLibraries {
public:
    // The loaded functions, or nullptr with the reason in why. Loaded once, kept to the end.
    static const CNetworkLibraries* Get(std::string& why);

// decltype(&::name) takes each pointer's type from the declaration in the included headers, so a
// function found by dlsym is called with the signature those headers give. Every pointer stays
// null until Load sets it.
#define DSP_NETWORK_MEMBER(name) decltype(&::name) name = nullptr;
    DSP_NETWORK_FUNCTIONS(DSP_NETWORK_MEMBER)
#undef DSP_NETWORK_MEMBER

private:
    // Default construction leaves every pointer null; Get assigns such an object after a failed
    // Load to drop the pointers already filled.
    CNetworkLibraries() = default;
    // Returns false at the first missing library or symbol, with why set to name it.
    bool Load(std::string& why);
};
