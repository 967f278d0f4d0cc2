// pixel_channels.h: the 8-bit colour channels of a TrueColor pixel, wherever
// each channel's mask lies and however wide it is (screens of 24 bits and of
// 30): for the harness, which reads pixels back, and for the programs that
// draw the scene or look for it with nothing but Xlib (xlib-floor,
// first-pixel-probe).

#ifndef PIXEL_CHANNELS_H
#define PIXEL_CHANNELS_H

// Where a channel lies in a pixel: its lowest bit and its width, both 0 for
// an empty mask.
struct ChannelPlace {
    int shift = 0;
    int bits = 0;
};

inline ChannelPlace PlaceOf(unsigned long mask)
{
    ChannelPlace place;
    if (mask == 0) {
        return place;
    }
    while ((mask >> place.shift & 1) == 0) {
        ++place.shift;
    }
    while ((mask >> (place.shift + place.bits) & 1) != 0) {
        ++place.bits;
    }
    return place;
}

// The channel under the mask, cut to its top 8 bits.
inline unsigned ChannelOf(unsigned long pixel, unsigned long mask)
{
    const ChannelPlace place = PlaceOf(mask);
    const unsigned long value = (pixel & mask) >> place.shift;
    return static_cast<unsigned>(place.bits > 8 ? value >> (place.bits - 8) : value);
}

// The 8-bit value in the channel's top bits, the rest of them 0; 0 for a
// mask of fewer than 8 bits.
inline unsigned long ChannelInPixel(unsigned value, unsigned long mask)
{
    const ChannelPlace place = PlaceOf(mask);
    return place.bits >= 8
               ? static_cast<unsigned long>(value) << (place.shift + place.bits - 8) & mask
               : 0;
}

#endif
