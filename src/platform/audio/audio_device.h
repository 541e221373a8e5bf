// The sound output: one SDL device fed by the mixer, or silence when there is none.
#pragma once

namespace plat {

struct AudioDevice {
  // Opens the default output (float, 44100, stereo; SDL converts to what the hardware wants).
  // False when no device can be had; the first such failure logs one warning, later ones none.
  static bool Open();
  // Stops the device; the mixer then advances only through Mixer::Render.
  static void Close();
  static bool IsOpen();
  static int Channels();  // output channels while open, else 0
  // Whether the first audio source opens the device by itself (on by default). Tests turn it
  // off to drive the mixer by hand.
  static void SetAutoOpen(bool autoOpen);
  static void OpenForSources();  // the one automatic attempt, made by audio sources
  static void CheckLost();       // notices SDL shutting audio down under us

 private:
  static void Callback(void* user, unsigned char* stream, int bytes);  // on SDL's audio thread
};

}  // namespace plat
