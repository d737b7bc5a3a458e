/* The baseline of the idle-cost benchmark: the plainest JACK clients a unit's ports could be. It opens the
 * number of clients that VX_IDLE_CLIENTS gives, "Idle <n>", each with a MIDI input and a MIDI output port and a
 * process callback that does nothing, activates them and waits until it is ended by a signal. */
#include <jack/jack.h>

#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int process(jack_nframes_t frames, void* unused)
{
    (void)frames;
    (void)unused;
    return 0;
}

int main(void)
{
    const char* given = getenv("VX_IDLE_CLIENTS");
    const int count = given != NULL ? atoi(given) : 1;
    if (count < 1 || count > 64)
    {
        fprintf(stderr, "give a count of 1 to 64 clients\n");
        return 2;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, NULL);
    jack_client_t* clients[64];
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        snprintf(name, sizeof name, "Idle %d", i + 1);
        clients[i] = jack_client_open(name, JackNoStartServer, NULL);
        if (clients[i] == NULL ||
            jack_port_register(clients[i], "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0) == NULL ||
            jack_port_register(clients[i], "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0) == NULL ||
            jack_set_process_callback(clients[i], process, NULL) != 0 || jack_activate(clients[i]) != 0)
        {
            fprintf(stderr, "client %d could not be made\n", i + 1);
            return 1;
        }
    }
    int signo = 0;
    sigwait(&ending, &signo);
    for (int i = 0; i < count; ++i)
        jack_client_close(clients[i]);
    return 0;
}
