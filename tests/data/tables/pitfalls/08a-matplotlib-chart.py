import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt
from matplotlib.ticker import FuncFormatter

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
y2025 = [11840, 12310, 12950, 10420, 8760, 5120, 3980, 7640, 13220, 14150, 13480, 9870]
y2026 = [12420, 12980, 13710, 11260, 9140, 5480, 4210, 9930, 15870, 16940, 16120, 11350]
fig = plt.figure(figsize=(8.27, 11.69))
fig.text(0.1, 0.93, "Besökare på simhallen 2025 och 2026", fontsize=16, weight="bold")
ax = fig.add_axes([0.12, 0.52, 0.8, 0.36])
x = range(len(months))
ax.bar([i - 0.2 for i in x], y2025, width=0.4, label="2025", color="#9db4d0")
ax.bar([i + 0.2 for i in x], y2026, width=0.4, label="2026", color="#2f5d8c")
ax.set_xticks(list(x))
ax.set_xticklabels(months)
ax.yaxis.set_major_formatter(FuncFormatter(lambda v, _: f"{int(v):,}".replace(",", " ")))
ax.set_ylabel("Besökare")
ax.legend(loc="upper left")
ax.grid(axis="y", color="#dddddd")
ax.set_axisbelow(True)
fig.text(0.1, 0.44, """Antalet besökare på simhallen ökade under hösten efter att den nya familjebassängen
öppnade i augusti. Besöken under sommarmånaderna är lägre eftersom utomhusbaden då har
öppet.""", fontsize=11, va="top", linespacing=1.5)
fig.savefig(sys.argv[1])
