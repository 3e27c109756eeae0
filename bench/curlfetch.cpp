// The anchor of a download: a plain libcurl client that GETs a URL into memory, its buffer grown
// by doubling, and prints the milliseconds each GET took. `curlfetch URL [times]`.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The buffer that take fills: the first size bytes of the capacity allocated at data are used;
// main frees data after each GET.
struct Body
{
    char *data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};

// The libcurl write callback: appends size * count bytes, doubling the capacity from 64 KiB until
// they fit. For example, 60 KiB held plus a 10 KiB chunk grows 64 KiB to 128 KiB. Returning 0 when
// realloc fails makes libcurl end the transfer with a write error.
size_t take(char *chunk, size_t size, size_t count, void *user)
{
    auto &body = *static_cast<Body *>(user);
    const size_t bytes = size * count;
    if (body.size + bytes > body.capacity) {
        size_t capacity = body.capacity ? body.capacity : 64 * 1024;
        while (capacity < body.size + bytes)
            capacity *= 2;
        char *grown = static_cast<char *>(std::realloc(body.data, capacity));
        if (!grown)
            return 0;
        body.data = grown;
        body.capacity = capacity;
    }
    std::memcpy(body.data + body.size, chunk, bytes);
    body.size += bytes;
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: curlfetch URL [times]\n");
        return 2;
    }
    // atoi gives 0 for text that is no number, so then no GET runs and the exit status is 0.
    const int times = argc > 2 ? std::atoi(argv[2]) : 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int status = 0;
    // Stops after the first failed GET; each round has its own handle and buffer.
    for (int i = 0; i < times && status == 0; ++i) {
        Body body;
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, argv[1]);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // HTTP status 400 and above then fails the GET instead of being timed as a body.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        const auto start = std::chrono::steady_clock::now();
        const CURLcode result = curl_easy_perform(curl);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        curl_easy_cleanup(curl);
        if (result != CURLE_OK) {
            std::fprintf(stderr, "curlfetch: %s\n", curl_easy_strerror(result));
            status = 1;
        } else {
            std::printf("%.1f ms %zu bytes\n", took.count(), body.size);
        }
        std::free(body.data);
    }
    curl_global_cleanup();
    return status;
}
