// The shop's qxsc.realtime script.
