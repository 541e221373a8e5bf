/* Linked into the programs of a sanitizer build (MF_SANITIZE) only. SDL unloads the GL driver when
   it shuts down, before the leak check at exit; a leak inside an unloaded library can then no
   longer be told from one of ours, and the driver's own bookkeeping shows up as leaked. Keeping
   every library loaded until the process ends lets the check see them as the driver left them. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
