// The JavaScript side of the web host (host_web.cpp): the program's standard
// streams are the functions the page or the Node launcher gives the module,
// as web/console-module.md describes them (the module's contract).

mergeInto(LibraryManager.library, {
  // The stream kinds of the interface by the numbers host_web.cpp's
  // WebStreamKind gives them; any other answer is a stream that is not there.
  $labsStreamKinds: {terminal: 0, file: 1, pipe: 2, other: 3, closed: 4},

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
    // plain array is taken at once.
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

  labs_input_offset: function() {
    var offset = Module['labsInputOffset'] && Module['labsReadAt'] ? Module['labsInputOffset']() : -1;
    return typeof offset === 'number' && offset >= 0 ? offset : -1;
  },

  labs_read_at__deps: ['$labsErrorNumber'],
  labs_read_at: function(buffer, size, position, error) {
    try {
      var bytes = Module['labsReadAt'](size, position);
      var count = Math.min(bytes.length, size);
      HEAPU8.set(bytes.subarray(0, count), buffer);
      return count;
    } catch (e) {
      return labsErrorNumber(e, error);
    }
  },

  labs_write__deps: ['$Asyncify', '$labsErrorNumber'],
  labs_write: function(fd, buffer, size, error) {
    // The program goes on from a write that waited: the import is called
    // again as its stack is rewound, and gives what the wait ended with.
    if (Asyncify.state === Asyncify.State.Rewinding) return Asyncify.handleSleep(null);
    var answer;
    try {
      // A view, not a copy: a copy of every write-out costs a long output
      // (10^6 numbers) a quarter of its time in allocation and collection.
      answer = Module['labsWrite'](fd, HEAPU8.subarray(buffer, buffer + size));
    } catch (e) {
      return labsErrorNumber(e, error);
    }
    if (!answer || typeof answer.then !== 'function') return size;
    // As a read does, a write waits when the answer is a promise: a page
    // holds the program back so while it has not yet shown what came
    // before, as a full pipe holds a writer. The bytes were taken already.
    return Asyncify.handleSleep(function(wakeUp) {
      answer.then(function() {
        wakeUp(size);
      }, function(reason) {
        wakeUp(labsErrorNumber(reason, error));
      });
    });
  },

  labs_stream_kind__deps: ['$labsStreamKinds'],
  labs_stream_kind: function(fd) {
    var kind;
    try {
      kind = Module['labsStreamKind'](fd);
    } catch (e) {
      kind = 'closed';
    }
    return labsStreamKinds.hasOwnProperty(kind) ? labsStreamKinds[kind] : labsStreamKinds.closed;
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
