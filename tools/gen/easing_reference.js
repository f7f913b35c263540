#!/usr/bin/env node
// Writes tests/data/easing_reference.txt: values of the 37 named easing functions at eleven
// evenly spaced times for two sets of (b, c, d), computed by an independent implementation of
// the published (t, b, c, d) easing equations, the npm package "tween-functions" (1.2.0), for
// the differential test of the engine's easing table. The x-back and xx-back variants are the
// package's back equations with the overshoot 3.40316 and 5.10474. Run once; the output is
// committed, so neither Node.js nor the package is needed to build or test.
//
//   npm install --prefix /tmp/easing-ref tween-functions@1.2.0
//   node tools/gen/easing_reference.js /tmp/easing-ref/node_modules/tween-functions \
//       > tests/data/easing_reference.txt
'use strict';

const path = require('path');

if (process.argv.length < 3) {
  process.stderr.write('usage: easing_reference.js <path of the tween-functions package>\n');
  process.exit(2);
}
const tween = require(path.resolve(process.argv[2]));
const version = require(path.join(path.resolve(process.argv[2]), 'package.json')).version;

// The package's functions take the end value (b + c) where the equations take the change c.
const plain = (f) => (t, b, c, d) => f(t, b, b + c, d);
const back = (f, k) => (t, b, c, d) => f(t, b, b + c, d, k);

const table = [
  ['linear', plain(tween.linear)],
  ['quad-in', plain(tween.easeInQuad)],
  ['quad-out', plain(tween.easeOutQuad)],
  ['quad-in-out', plain(tween.easeInOutQuad)],
  ['cubic-in', plain(tween.easeInCubic)],
  ['cubic-out', plain(tween.easeOutCubic)],
  ['cubic-in-out', plain(tween.easeInOutCubic)],
  ['quart-in', plain(tween.easeInQuart)],
  ['quart-out', plain(tween.easeOutQuart)],
  ['quart-in-out', plain(tween.easeInOutQuart)],
  ['quint-in', plain(tween.easeInQuint)],
  ['quint-out', plain(tween.easeOutQuint)],
  ['quint-in-out', plain(tween.easeInOutQuint)],
  ['sine-in', plain(tween.easeInSine)],
  ['sine-out', plain(tween.easeOutSine)],
  ['sine-in-out', plain(tween.easeInOutSine)],
  ['expo-in', plain(tween.easeInExpo)],
  ['expo-out', plain(tween.easeOutExpo)],
  ['expo-in-out', plain(tween.easeInOutExpo)],
  ['circ-in', plain(tween.easeInCirc)],
  ['circ-out', plain(tween.easeOutCirc)],
  ['circ-in-out', plain(tween.easeInOutCirc)],
  ['elastic-in', plain(tween.easeInElastic)],
  ['elastic-out', plain(tween.easeOutElastic)],
  ['elastic-in-out', plain(tween.easeInOutElastic)],
  ['back-in', back(tween.easeInBack, 1.70158)],
  ['back-out', back(tween.easeOutBack, 1.70158)],
  ['back-in-out', back(tween.easeInOutBack, 1.70158)],
  ['x-back-in', back(tween.easeInBack, 3.40316)],
  ['x-back-out', back(tween.easeOutBack, 3.40316)],
  ['x-back-in-out', back(tween.easeInOutBack, 3.40316)],
  ['xx-back-in', back(tween.easeInBack, 5.10474)],
  ['xx-back-out', back(tween.easeOutBack, 5.10474)],
  ['xx-back-in-out', back(tween.easeInOutBack, 5.10474)],
  ['bounce-in', plain(tween.easeInBounce)],
  ['bounce-out', plain(tween.easeOutBounce)],
  ['bounce-in-out', plain(tween.easeInOutBounce)],
];

// (b, c, d): the unit run, and one that starts elsewhere, falls and lasts longer.
const runs = [[0, 1, 1], [10, -25, 2.5]];

const lines = [
  `# Easing reference values from the npm package tween-functions ${version}, written by`,
  '# tools/gen/easing_reference.js. One line per sample: name b c d t value (t = k * d / 10).',
];
for (const [name, f] of table) {
  for (const [b, c, d] of runs) {
    for (let k = 0; k <= 10; ++k) {
      const t = k * d / 10;
      const v = f(t, b, c, d);
      lines.push([name, b, c, d, t.toPrecision(17), v.toPrecision(17)].join(' '));
    }
  }
}
process.stdout.write(lines.join('\n') + '\n');
