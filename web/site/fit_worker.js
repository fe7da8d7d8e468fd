// The fit's programmes off the page's thread: each message is one set of options, answered with
// the library's JSON text for them (as `pondera fit --format json` writes it) and the time taken;
// or a built-in model's name and steps, answered with its density profile as the library gives it.
importScripts('fit_core.js');
const core = createFitCore();

onmessage = async ({ data: { id, options, profile } }) => {
  const fit = await core;
  const start = performance.now();
  const text = profile ? fit.builtinProfile(profile.name, profile.steps) : fit.fitAnswer(JSON.stringify(options));
  postMessage({ id, text, milliseconds: performance.now() - start });
};
