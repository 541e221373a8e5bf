// Settings and progress live in files under /libsdl (where SDL keeps per-user files in the
// browser), copied from IndexedDB before main runs. A save does not copy the file back whole:
// another tab may have stored more progress meanwhile, so the keys this run saved are merged into
// what storage holds at that moment, by each key's rule (the game passes them), in one
// transaction. A write that fails is tried again; other tabs hear of each one that succeeds.
//
// The database keeps the layout earlier builds of the page wrote, so stored progress carries over.
(function () {
  var DB = '/libsdl', STORE = 'FILE_DATA', VERSION = 21;
  var DIR_MODE = 16877, FILE_MODE = 33188;  // 0o40755, 0o100644
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('midnight-forage-storage') : null;
  var db = null;
  var pending = null, replace = false, busy = false, path = '', retryIn = 1000, retryTimer = 0, warned = false;

  function openDb(done, failed) {
    if (db) return done(db);
    var req;
    try {
      req = indexedDB.open(DB, VERSION);
    } catch (e) {
      return failed(e);
    }
    req.onupgradeneeded = function () {
      var d = req.result;
      if (!d.objectStoreNames.contains(STORE)) d.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () {
      db = req.result;
      db.onversionchange = function () { db.close(); db = null; };
      done(db);
    };
    req.onerror = function (e) { e.preventDefault(); failed(req.error); };
    req.onblocked = function () { failed(new Error('blocked')); };
  }

  // "key=value" lines after a header line; anything else is left for the game to judge.
  function parse(contents) {
    var values = {};
    if (!contents) return values;
    var lines = new TextDecoder().decode(contents).replace(/^\ufeff/, '').split(/\r?\n/);
    if (!/ prefs 1$/.test(lines[0])) return values;  // not a settings file: the save replaces it
    for (var i = 1; i < lines.length; i++) {
      var m = /^([A-Za-z0-9_.-]+)=(-?\d+)$/.exec(lines[i]);
      if (m) values[m[1]] = +m[2];
    }
    return values;
  }
  function format(header, values) {
    return header + '\n' + Object.keys(values).sort().map(function (k) { return k + '=' + values[k] + '\n'; }).join('');
  }
  function memfsText(file) {
    try { return FS.readFile(file, { encoding: 'utf8' }); } catch (e) { return null; }
  }

  // Storage now holds `text`: the game reads it again when it is not what it already has.
  function take(file, text) {
    if (memfsText(file) === text) return;
    FS.writeFile(file, text);
    if (Module._mf_stored_changed) Module._mf_stored_changed();
  }

  function warnOnce(what, err) {
    if (warned) return;
    warned = true;
    console.warn('[Prefs] ' + what + ' (' + err + '); trying again');
  }

  // One save, or several queued behind a slow one: a key's latest value, or its largest for a key
  // that only grows.
  function queue(changes, all) {
    if (all) { pending = {}; replace = true; }
    pending = pending || {};
    changes.forEach(function (c) {
      var old = pending[c[0]];
      if (old && c[2]) c = [c[0], Math.max(c[1], old[1]), c[2], c[3], c[4]];
      pending[c[0]] = c;
    });
  }

  function flush() {
    if (busy || !pending || retryTimer) return;
    busy = true;
    var batch = pending, all = replace, file = path, text = null;
    pending = null;
    replace = false;
    var header = (memfsText(file) || '').split('\n')[0];
    function failed(err) {
      busy = false;
      // Put back under anything saved since, which is newer.
      var later = pending, laterAll = replace;
      pending = null;
      replace = false;
      queue(Object.keys(batch).map(function (k) { return batch[k]; }), all);
      if (later) queue(Object.keys(later).map(function (k) { return later[k]; }), laterAll);
      warnOnce('Cannot write browser storage', err);
      retryTimer = setTimeout(function () { retryTimer = 0; flush(); }, retryIn);
      retryIn = Math.min(retryIn * 2, 30000);
    }
    openDb(function (d) {
      var tx;
      try {
        tx = d.transaction(STORE, 'readwrite');
      } catch (e) {
        db = null;
        return failed(e);
      }
      var store = tx.objectStore(STORE);
      var get = store.get(file);
      get.onsuccess = function () {
        var values = all ? {} : parse(get.result && get.result.contents);
        Object.keys(batch).forEach(function (k) {
          var c = batch[k], theirs = values[k];
          var usable = theirs !== undefined && theirs >= c[3] && theirs <= c[4];
          values[k] = c[2] && usable ? Math.max(theirs, c[1]) : c[1];
        });
        text = format(header, values);
        var now = new Date();
        store.put({ timestamp: now, mode: DIR_MODE }, file.slice(0, file.lastIndexOf('/')));
        store.put({ timestamp: now, mode: FILE_MODE, contents: new TextEncoder().encode(text) }, file);
      };
      tx.oncomplete = function () {
        busy = false;
        retryIn = 1000;
        warned = false;
        if (!pending) take(file, text);  // else the next write brings it
        if (channel) channel.postMessage(file);
        if (Module.mfStored) Module.mfStored(text);
        flush();
      };
      tx.onabort = function () { failed(tx.error || 'aborted'); };
    }, failed);
  }

  Module.mfPersist = function (file, changes, all) {
    if (Module.mfNoStorage) return;
    path = file;
    queue(changes, all);
    flush();
  };

  // Another tab stored: read what storage holds, unless this tab's own write will bring it.
  if (channel) {
    channel.onmessage = function (e) {
      var file = e.data;
      if (busy || pending || !db) return;
      var get = db.transaction(STORE).objectStore(STORE).get(file);
      get.onsuccess = function () {
        if (get.result && get.result.contents && !busy && !pending) take(file, new TextDecoder().decode(get.result.contents));
      };
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree('/libsdl');
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      Module.mfNoStorage = true;
      console.warn('[Prefs] No browser storage; progress lasts only this visit');
      return;
    }
    addRunDependency('mf-storage');
    function ready() { removeRunDependency('mf-storage'); }
    openDb(function (d) {
      // A page the browser may clear under storage pressure loses progress; ask to be kept.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
      var entries = [];
      var cursor;
      try {
        cursor = d.transaction(STORE).objectStore(STORE).openCursor();
      } catch (e) {
        console.warn('[Prefs] Cannot read browser storage (' + e + '); starting fresh, stored progress kept');
        return ready();
      }
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (c) {
          entries.push([c.key, c.value]);
          return c.continue();
        }
        // Folders first: the shorter path of a folder sorts before what it holds.
        entries.sort(function (a, b) { return a[0] < b[0] ? -1 : 1; });
        entries.forEach(function (e) {
          var name = String(e[0]);
          if (name.indexOf('/libsdl/') !== 0) return;
          if (e[1].contents) {
            FS.mkdirTree(name.slice(0, name.lastIndexOf('/')));
            FS.writeFile(name, e[1].contents);
          } else {
            FS.mkdirTree(name);
          }
        });
        ready();
      };
      cursor.onerror = function (e) {
        e.preventDefault();
        // Saves still merge into what storage holds, so a failed read never overwrites it.
        console.warn('[Prefs] Cannot read browser storage (' + cursor.error + '); starting fresh, stored progress kept');
        ready();
      };
    }, function (err) {
      Module.mfNoStorage = true;
      console.warn('[Prefs] No browser storage (' + err + '); progress lasts only this visit');
      ready();
    });
  });
})();
