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
//     labsWrite(fd, bytes), // fd 1 or 2: synchronous; bytes a fresh Uint8Array,
//                           //   code page 866 with CR LF as the program wrote
//                           //   them (fd 1: its 128-byte write-outs); a throw =
//                           //   a refused write.
//     labsStreamKind(fd),   // fd 0, 1, 2: 'terminal' | 'file' | 'pipe'; a page
//                           //   says 'terminal' (every step is written out
//                           //   before the program waits).
//     wasmBinary, locateFile,  // optional: the loader's own options
//   });
//   const status = await program.labsMain();  // runs main once: 0 or 1
//   program.labsProgramName                   // 'maxfind': the report's module
//
// Another run is another call of the factory: a fresh instance.
