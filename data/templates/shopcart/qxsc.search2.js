// The shop's qxsc.search2 script.
