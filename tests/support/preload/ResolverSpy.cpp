// The system's name resolver as a program under test sees it when started with
// this library in LD_PRELOAD: every name asked is appended, one a line, to the
// file the variable QR_RESOLVER_SPY names, and every lookup fails at once, so
// nothing is asked off the machine. A test reads the file back to prove which
// names (if any) reached the system's resolver.
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void Record(const char* name) {
    const char* file = std::getenv("QR_RESOLVER_SPY");
    if (file == nullptr || *file == '\0')
        return;
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char* text = name != nullptr ? name : "(null)";
    ssize_t ignored = write(fd, text, std::strlen(text));
    ignored = write(fd, "\n", 1);
    (void)ignored;
    close(fd);
}

}  // namespace

extern "C" {

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                struct addrinfo** result) {
    Record(node);
    if (result != nullptr)
        *result = nullptr;
    return EAI_FAIL;
}

struct hostent* gethostbyname(const char* name) {
    Record(name);
    h_errno = NO_RECOVERY;
    return nullptr;
}

struct hostent* gethostbyname2(const char* name, int family) {
    Record(name);
    h_errno = NO_RECOVERY;
    return nullptr;
}

int gethostbyname_r(const char* name, struct hostent* entry, char* buffer, size_t size,
                    struct hostent** result, int* error) {
    Record(name);
    *result = nullptr;
    *error = NO_RECOVERY;
    return ENOENT;
}

int gethostbyname2_r(const char* name, int family, struct hostent* entry, char* buffer,
                     size_t size, struct hostent** result, int* error) {
    Record(name);
    *result = nullptr;
    *error = NO_RECOVERY;
    return ENOENT;
}

}  // extern "C"
