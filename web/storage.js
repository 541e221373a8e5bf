// Settings live in /libsdl (where SDL keeps per-user files in the browser), mounted on IndexedDB.
// They are read before main runs. After each save the changed files go back to IndexedDB in one
// transaction: a write that fails leaves the stored copy as it was.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree('/libsdl');
  try {
    FS.mount(IDBFS, {}, '/libsdl');
  } catch (e) {
    console.warn('[Prefs] No browser storage; progress lasts only this visit');
    return;
  }
  addRunDependency('mf-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('[Prefs] Cannot read browser storage (' + err + '); starting fresh');
    removeRunDependency('mf-storage');
  });
});

(function () {
  var busy = false, again = false;
  Module.mfPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('[Prefs] Cannot write browser storage (' + err + '); the stored copy is kept');
      if (Module.mfStored) Module.mfStored(!err);
      if (again) { again = false; Module.mfPersist(); }
    });
  };
})();
