// The fit's programmes off the page's thread: each message is one set of options, answered with
// the library's JSON text for them (as `pondera fit --format json` writes it) and the time taken.
importScripts('fit_core.js');
const core = createFitCore();

onmessage = async ({ data: { id, options } }) => {
  const fit = await core;
  const start = performance.now();
  const text = fit.fitAnswer(JSON.stringify(options));
  postMessage({ id, text, milliseconds: performance.now() - start });
};
