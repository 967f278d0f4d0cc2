// sdl_settings.h: what the program tells SDL and libcaca through their
// environment settings before it starts them. Each setting is made only where
// the user has set none (an empty class setting counts as none), so that a
// user's own choice always wins; the reasons stand beside each in
// sdl_settings.cpp.

#ifndef SDL_SETTINGS_H
#define SDL_SETTINGS_H

// Which of the drawing settings the program made itself (the user had set
// none of them), so that it can take them back where SDL must draw its own
// way: on a display of more than 8 bits a channel, or where SDL does not draw
// on X11.
struct OwnDrawingSettings {
    bool renderer = false;      // SDL_RENDER_DRIVER
    bool openGlLibrary = false; // SDL_OPENGL_LIBRARY
    bool windowSurface = false; // SDL_FRAMEBUFFER_ACCELERATION
};

// Gives every window class setting the user left unset or empty the user's
// class, or the program's where the user named none.
void SetWindowClass();

// Sets what keeps SDL's start free of waits and loads the program does not
// need: no wait after each window change, no input method's compose table, no
// message bus started where the session has none, no XInput 2 on SDL 3.
void SetQuietStart();

// Has SDL 2 and 3 ask of the window system for their window nothing that
// the classic library's window does not: no compositor stepping aside.
void SetWindowAsTheClassicLibrarys();

// Has sdl12-compat draw and show the picture in software. Returns which of
// the settings the program made.
OwnDrawingSettings SetSoftwareDrawing();

// Takes back, before SDL is started again, the drawing settings of own that
// SDL cannot draw with here: all of them where the display has more than 8
// bits a channel (deepDisplay), the window surface's where SDL shows windows
// other than on X11 (windowsOffX11). Clears in own those taken back; false
// when none was.
bool TakeBackDrawingSettings(OwnDrawingSettings *own, bool deepDisplay, bool windowsOffX11);

// Points libcaca, the classic library's text driver, at its driver that draws
// nowhere, where the user has chosen none.
void SetTextDriverThatDrawsNowhere();

#endif
