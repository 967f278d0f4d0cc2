// rgb.h: a colour as a person sees it, 8 bits a channel: what the tests
// compare pixels by, whether read from a surface, an X server or a compositor.

#ifndef RGB_H
#define RGB_H

struct Rgb {
    int red, green, blue;
};

inline bool operator==(const Rgb &a, const Rgb &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

#endif
