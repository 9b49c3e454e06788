// The web benchmarks' command line: "--name value" pairs, each name one of the defaults' or
// "json" (the file the figures go to); anything else prints the usage and exits.
export function readOptions(defaults, usage) {
  const options = { ...defaults };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    if (!args[i].startsWith("--") || !(args[i].slice(2) in { ...defaults, json: 1 })) {
      console.error("usage: " + usage);
      process.exit(2);
    }
    options[args[i].slice(2)] = args[i + 1];
  }
  return options;
}
