// The chip commands suspend the module in their waits (ASYNCIFY) while the page goes on calling
// it: drawing, the language, the message boxes. Embind's generated callers take any call made
// during a suspension for the suspended one coming back: they wait for it and hand back a
// Promise, stealing the suspended command's answer. Here a call made while another is suspended
// runs to its end as the plain call it is (none of the page's calls suspend). Written for
// emscripten's embind of Debian 12 (3.1.6), whose callers are made by craftInvokerFunction.
if (typeof craftInvokerFunction === 'function') {
  const craft = craftInvokerFunction;
  craftInvokerFunction = function () {
    const invoker = craft.apply(this, arguments);
    return function () {
      const suspended = Asyncify.currData;
      if (!suspended) return invoker.apply(this, arguments);
      Asyncify.currData = null;
      try {
        return invoker.apply(this, arguments);
      } finally {
        Asyncify.currData = suspended;
      }
    };
  };
}
