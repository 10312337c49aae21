// The JavaScript side of the web host (host_web.cpp): the program's standard
// streams are three functions the page or the Node launcher gives the module.
//
// The module's interface (also in web/console-module.md):
//
//   import createProgram from './programs/<name>.js';  // ES module, default export
//   const program = await createProgram({
//     labsRead(max),        // fd 0: a Uint8Array of 1..max bytes, or a Promise of
//                           //   one; empty = end of input; a rejection or a throw
//                           //   = a refused read. While a promise is pending the
//                           //   program waits in its read (Asyncify, main thread).
//     labsWrite(fd, bytes), // fd 1 or 2: synchronous; bytes a Uint8Array view
//                           //   of the program's memory, valid until labsWrite
//                           //   returns (decode or copy it there): code page
//                           //   866 with CR LF as the program wrote them (fd 1:
//                           //   its 128-byte write-outs); a throw = a refused
//                           //   write.
//     labsStreamKind(fd),   // fd 0, 1, 2: 'terminal' | 'file' | 'pipe'; a page
//                           //   says 'terminal' (every step is written out
//                           //   before the program waits).
//     wasmBinary, locateFile,  // optional: the loader's own options
//   });
//   const status = await program.labsMain();  // runs main once: 0 or 1
//   program.labsProgramName                   // 'maxfind': the report's module
//
// Another run is another call of the factory: a fresh instance.

mergeInto(LibraryManager.library, {
  // A refusal as the host reads it: the system's error number of a Node
  // error (a negative errno), 0 for any other thrown value.
  $labsErrorNumber: function(error, where) {
    var number = error && typeof error.errno === 'number' ? Math.abs(error.errno) : 0;
    HEAP32[where >> 2] = number;
    return -1;
  },

  labs_read__deps: ['$Asyncify', '$labsErrorNumber'],
  labs_read: function(buffer, size, error) {
    // Asyncify suspends the program only when the answer is a promise; a
    // plain array (the Node launcher's) is taken at once.
    return Asyncify.handleSleep(function(wakeUp) {
      function deliver(bytes) {
        var count = Math.min(bytes.length, size);
        HEAPU8.set(bytes.subarray(0, count), buffer);
        wakeUp(count);
      }
      function refuse(reason) {
        wakeUp(labsErrorNumber(reason, error));
      }
      var answer;
      try {
        answer = Module['labsRead'](size);
      } catch (e) {
        refuse(e);
        return;
      }
      if (answer && typeof answer.then === 'function') {
        answer.then(deliver, refuse);
      } else {
        deliver(answer);
      }
    });
  },

  labs_write__deps: ['$labsErrorNumber'],
  labs_write: function(fd, buffer, size, error) {
    try {
      // A view, not a copy: a copy of every write-out costs a long output
      // (10^6 numbers) a quarter of its time in allocation and collection.
      Module['labsWrite'](fd, HEAPU8.subarray(buffer, buffer + size));
    } catch (e) {
      return labsErrorNumber(e, error);
    }
    return size;
  },

  labs_stream_kind: function(fd) {
    var kind;
    try {
      kind = Module['labsStreamKind'](fd);
    } catch (e) {
      return 3;
    }
    var index = ['terminal', 'file', 'pipe'].indexOf(kind);
    return index < 0 ? 3 : index;
  },

  // The name is the module's: the build gives each program's module its
  // program's name (EXPORT_NAME).
  labs_program_name__postset: "Module['labsProgramName'] = '{{{ EXPORT_NAME }}}';",
  labs_program_name: function(buffer, size) {
    var name = '{{{ EXPORT_NAME }}}';
    var count = Math.min(name.length, size);
    for (var i = 0; i < count; ++i) HEAPU8[buffer + i] = name.charCodeAt(i);
    return count;
  },
});
