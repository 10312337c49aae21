// The console program's entry for its host (host_web.js): main runs once,
// through Asyncify, and its return value is the exit status.
Module['labsMain'] = function() {
  return Promise.resolve(ccall('main', 'number', [], [], {async: true}));
};
