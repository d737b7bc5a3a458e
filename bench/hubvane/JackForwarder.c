/* The baseline of the report latency benchmark: a plain JACK client making the hop the virtual service
 * makes, with nothing of the service in between. It serves one connection on the Unix stream socket named
 * by VX_FORWARDER_SOCKET, one line per report; each line is answered "ok" once its message is queued, and
 * the message (control change 5 on channel 3, at 127 and 0 in turn, as the M3's crossfader at its ends)
 * leaves the output port "out" of the client "Forwarder" in the next JACK cycle. The socket file appears
 * only once it listens. Ends when the connection closes. */
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static jack_port_t* s_pOutput = NULL;
static jack_ringbuffer_t* s_pQueue = NULL;

static int process(jack_nframes_t frames, void* unused)
{
    (void)unused;
    void* buffer = jack_port_get_buffer(s_pOutput, frames);
    jack_midi_clear_buffer(buffer);
    unsigned char message[3];
    while (jack_ringbuffer_read_space(s_pQueue) >= sizeof message)
    {
        jack_ringbuffer_read(s_pQueue, (char*)message, sizeof message);
        jack_midi_event_write(buffer, 0, message, sizeof message);
    }
    return 0;
}

static int listenOn(const char* path)
{
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    char temporary[sizeof address.sun_path];
    if (snprintf(temporary, sizeof temporary, "%s.new", path) >= (int)sizeof temporary)
        return -1;
    strcpy(address.sun_path, temporary);
    unlink(temporary);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, (struct sockaddr*)&address, sizeof address) != 0 || listen(fd, 1) != 0 ||
        rename(temporary, path) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

int main(void)
{
    const char* path = getenv("VX_FORWARDER_SOCKET");
    if (path == NULL || strlen(path) >= sizeof(((struct sockaddr_un*)0)->sun_path) - 4)
    {
        fprintf(stderr, "VX_FORWARDER_SOCKET names no usable socket path\n");
        return 2;
    }
    jack_client_t* client = jack_client_open("Forwarder", JackNoStartServer, NULL);
    if (client == NULL)
    {
        fprintf(stderr, "no JACK server\n");
        return 1;
    }
    s_pOutput = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    s_pQueue = jack_ringbuffer_create(4096);
    if (s_pOutput == NULL || s_pQueue == NULL || jack_set_process_callback(client, process, NULL) != 0 ||
        jack_activate(client) != 0)
    {
        fprintf(stderr, "the JACK port could not be made\n");
        return 1;
    }
    const int listener = listenOn(path);
    const int connection = listener >= 0 ? accept(listener, NULL, NULL) : -1;
    if (connection < 0)
    {
        fprintf(stderr, "the socket could not be served\n");
        return 1;
    }
    char buffer[65536];
    size_t filled = 0;
    unsigned long lines = 0;
    for (;;)
    {
        const ssize_t got = read(connection, buffer + filled, sizeof buffer - filled);
        if (got <= 0)
            break;
        filled += (size_t)got;
        char* end;
        while ((end = memchr(buffer, '\n', filled)) != NULL)
        {
            const unsigned char message[3] = {0xB2, 0x05, (lines++ % 2 == 0) ? 0x7F : 0x00};
            jack_ringbuffer_write(s_pQueue, (const char*)message, sizeof message);
            if (write(connection, "ok\n", 3) != 3)
                break;
            const size_t used = (size_t)(end - buffer) + 1;
            memmove(buffer, end + 1, filled - used);
            filled -= used;
        }
        if (filled == sizeof buffer)
            break;
    }
    jack_client_close(client);
    jack_ringbuffer_free(s_pQueue);
    close(connection);
    close(listener);
    unlink(path);
    return 0;
}
